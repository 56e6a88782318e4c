# kernel: threads, exceptions, devices, priorities, tones.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(kernel BELOW display timer)
