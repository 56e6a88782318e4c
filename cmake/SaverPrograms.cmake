# The install layout of the screen-saver programs' links and their files for the daemons:
#   libexec/xscreensaver/somnara-<module> -> somnara-hack (which host/ installs beside them),
#   share/xscreensaver/config/somnara-<module>.xml and
#   share/applications/screensavers/somnara-<module>.desktop.
# Both are printed by the programs themselves from the modules' settings tables: the XML at build
# time (build/share/xscreensaver/config), the desktop entries by the installed programs at install
# time, since they name the programs where they are installed (--prefix, DESTDIR for packages).
# The programs also print their options for somnara-hack(6) (build/man/options), which man/ puts
# into the page.

set(SOMNARA_HACK_DIR libexec/xscreensaver)
set(SOMNARA_SAVER_FILES_DIR ${CMAKE_BINARY_DIR}/share/xscreensaver/config)
set(SOMNARA_OPTION_PAGES_DIR ${CMAKE_BINARY_DIR}/man/options)

# somnara_saver_programs(module...)
function(somnara_saver_programs)
  set(outputs)
  foreach(module ${ARGN})
    set(xml ${SOMNARA_SAVER_FILES_DIR}/somnara-${module}.xml)
    add_custom_command(OUTPUT ${xml}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SOMNARA_SAVER_FILES_DIR}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        sh -c "\"$0\" -print-xml > \"$1\"" $<TARGET_FILE_DIR:somnara-hack>/somnara-${module} ${xml}
      DEPENDS somnara-hack ${module} VERBATIM)
    set(page ${SOMNARA_OPTION_PAGES_DIR}/somnara-${module}.6)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SOMNARA_OPTION_PAGES_DIR}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        sh -c "\"$0\" -print-man > \"$1\"" $<TARGET_FILE_DIR:somnara-hack>/somnara-${module} ${page}
      DEPENDS somnara-hack ${module} VERBATIM)
    set_property(GLOBAL APPEND PROPERTY SOMNARA_HACK_OPTION_PAGES ${page})
    list(APPEND outputs ${xml} ${page})
    install(FILES ${xml} DESTINATION share/xscreensaver/config)
    # The link, then its desktop entry, printed by the installed program for where it is installed.
    install(CODE "
      set(hacks \"\${CMAKE_INSTALL_PREFIX}/${SOMNARA_HACK_DIR}\")
      set(entries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/screensavers\")
      file(CREATE_LINK somnara-hack \"\$ENV{DESTDIR}\${hacks}/somnara-${module}\" SYMBOLIC)
      file(MAKE_DIRECTORY \"\${entries}\")
      message(STATUS \"Installing: \${entries}/somnara-${module}.desktop\")
      execute_process(COMMAND \${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          SOMNARA_PROGRAM_DIR=\${hacks} \"\$ENV{DESTDIR}\${hacks}/somnara-${module}\" -print-desktop
        OUTPUT_FILE \"\${entries}/somnara-${module}.desktop\" COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
  add_custom_target(saver_files ALL DEPENDS ${outputs})
endfunction()
