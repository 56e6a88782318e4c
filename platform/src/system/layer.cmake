# system: whether the machine runs on battery power.
# It includes no other folder of the platform.
platform_layer(system)
