# The Wayland protocol glue the layer-surface desktop speaks, generated at build time: the
# layer-shell description kept beside this file (no distribution packages it), xdg-shell (the
# layer shell's popups name it) and the viewporter from wayland-protocols.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

set(SOMNARA_WAYLAND_GLUE_DIR ${CMAKE_CURRENT_BINARY_DIR}/wayland-glue)
set(SOMNARA_WAYLAND_GLUE)
foreach(xml ${CMAKE_CURRENT_LIST_DIR}/wlr-layer-shell-unstable-v1.xml
            ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
            ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${SOMNARA_WAYLAND_GLUE_DIR}/${name}-client.h)
  set(code ${SOMNARA_WAYLAND_GLUE_DIR}/${name}.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SOMNARA_WAYLAND_GLUE_DIR}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  list(APPEND SOMNARA_WAYLAND_GLUE ${header} ${code})
endforeach()
