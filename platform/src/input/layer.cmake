# input: the neutral key and input events every display, dialog and script speaks.
# It includes no other folder of the platform.
platform_layer(input)
