# resources: the resources of the modules loaded, and their string tables.
# It includes no other folder of the platform.
platform_layer(resources)
