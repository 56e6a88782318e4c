# video: the blitter.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(video BELOW display paint record region)
