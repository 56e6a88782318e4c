# paint: presentation spaces, drawing and the software font.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(paint BELOW display region window)
