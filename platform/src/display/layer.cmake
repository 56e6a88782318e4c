# display: the display thread and its backends (sdl/, x11/, wayland/, offscreen/), the surfaces
# they show and the input they route.
# It may include the layers it links (BELOW), and no other folder of the platform.
platform_layer(display BELOW input system window LIBS platform_system_libraries
  SOURCES ${SOMNARA_WAYLAND_GLUE} ${IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
