# runtime: thread start and seeding.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(runtime BELOW kernel)
