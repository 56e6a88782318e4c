# files: appending to log files, and files written beside their target and renamed over it.
# It includes no other folder of the platform.
platform_layer(files)
