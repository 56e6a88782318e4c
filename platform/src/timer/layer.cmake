# timer: the millisecond timer device and sleeping to a deadline.
# It includes no other folder of the platform.
platform_layer(timer)
