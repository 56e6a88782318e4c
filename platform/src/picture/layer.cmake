# picture: writing pixels as PNG, and pictures of what the display shows.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(picture BELOW display window)
