# region: rectangle sets and region handles.
# It includes no other folder of the platform.
platform_layer(region)
