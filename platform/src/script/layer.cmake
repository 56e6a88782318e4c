# script: the dialog script driver.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(script BELOW controls dialog input window)
