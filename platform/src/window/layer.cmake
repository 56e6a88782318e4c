# window: windows, classes, message queues, frames and visible regions. It reaches the display
# above it only through the link the display gives it as the library loads (window_system.h).
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(window BELOW region LIBS platform_system_libraries)
