# The manual pages name the version the programs print: their .TH line says
# "Tally Mosaics VERSION" for the project's own version.
#   cmake -DVERSION=1.23 -DPAGES="a.6;b.6" -P manual_version.cmake
foreach(page IN LISTS PAGES)
  file(STRINGS ${page} heading REGEX "^\\.TH ")
  if(NOT heading MATCHES "\"Tally Mosaics ([^\"]*)\"")
    message(FATAL_ERROR "${page}: no \"Tally Mosaics VERSION\" in its .TH line: ${heading}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${page}: the manual page says version ${CMAKE_MATCH_1}, the programs ${VERSION}")
  endif()
endforeach()
