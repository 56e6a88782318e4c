# alarm: the alarm call.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(alarm BELOW kernel)
