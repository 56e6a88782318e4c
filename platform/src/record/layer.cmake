# record: recording the next blits as numbered PNGs or one animated GIF.
# It includes no other folder of the platform.
platform_layer(record LIBS PNG::PNG GIF::GIF)
