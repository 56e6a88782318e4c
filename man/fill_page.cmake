# Fills a manual page template at build time (cmake -P): @PROJECT_VERSION@ with VERSION, and
# @SOMNARA_HACK_MODULE_OPTIONS@ with the generated man-page text of the files in FRAGMENTS
# (a ;-separated list, one file per module: what each program prints with -print-man).
#   cmake -DTEMPLATE=in -DOUTPUT=out -DVERSION=x.y.z "-DFRAGMENTS=a;b" -P fill_page.cmake
set(PROJECT_VERSION ${VERSION})
set(SOMNARA_HACK_MODULE_OPTIONS "")
foreach(fragment IN LISTS FRAGMENTS)
  file(READ ${fragment} text)
  string(APPEND SOMNARA_HACK_MODULE_OPTIONS "${text}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
