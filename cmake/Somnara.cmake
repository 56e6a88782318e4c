# Project functions that keep the per-folder build descriptions to a few lines.

set(SOMNARA_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
set(SOMNARA_TESTDATA_DIR ${CMAKE_SOURCE_DIR})

# somnara_module(NAME SOURCES file... [LIBS lib...] [DEFINITIONS def...])
# One module file NAME.so in build/modules, linking the whole framework and the given libraries.
function(somnara_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${SOMNARA_MODULE_DIR}
    BUILD_RPATH "$ORIGIN/../lib"
    INSTALL_RPATH "$ORIGIN/..")
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} "$<LINK_LIBRARY:WHOLE_ARCHIVE,framework>")
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${name} LIBRARY DESTINATION lib/somnara/modules)
  set_property(GLOBAL APPEND PROPERTY SOMNARA_MODULES ${name})
endfunction()

# somnara_test(NAME SOURCES file... [LIBS lib...])
# A GoogleTest executable whose cases run under CTest, headless, each with a timeout.
function(somnara_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SOMNARA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SOMNARA_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SOMNARA_MODULE_DIR="${SOMNARA_MODULE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;SOMNARA_HEADLESS=1")
endfunction()

# somnara_benchmark(NAME SOURCES file... [LIBS lib...])
function(somnara_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# somnara_tests_in(DIR LIBS lib...): every DIR/*_test.cpp becomes a test of its own;
# every DIR/*_bench.cpp a benchmark. Tests find the modules and testdata through definitions.
function(somnara_tests_in dir)
  cmake_parse_arguments(ARG "" "" "LIBS;DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*_support.cpp)
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    somnara_test(${folder}_${name} SOURCES ${test} ${helpers} LIBS ${ARG_LIBS})
    if(ARG_DEPENDS)
      add_dependencies(${folder}_${name} ${ARG_DEPENDS})
    endif()
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/*_bench.cpp)
  foreach(bench ${benches})
    get_filename_component(name ${bench} NAME_WE)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    somnara_benchmark(${folder}_${name} SOURCES ${bench} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# somnara_family(NAME): the effect family's static library from the folder's *.cpp files (but
# module.cpp, which each module of the family compiles with its own definitions), and its tests.
function(somnara_family name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/module\\.cpp$")
  add_library(${name}_family STATIC ${sources})
  target_include_directories(${name}_family PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  # A module links the framework itself, once and whole, so that its entry point and load routine
  # are in the module; everything else that links a family (its tests) gets the framework from it.
  target_include_directories(${name}_family PUBLIC
    $<TARGET_PROPERTY:framework,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name}_family PUBLIC platform
    "$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:framework>")
  somnara_tests_in(${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${name}_family framework platform)
endfunction()
