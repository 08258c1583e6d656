# One library per layer, with the build itself keeping the layers apart.
#
#   tally_library(<name> HEADERS <header>... [SOURCES <source>...]
#                 [LINKS <library>...] [PRIVATE_LINKS <library>...])
#
# Headers are named as they are included ("platform/platform.hpp"). Each
# library gets a directory of its own under ${TALLY_LAYER_VIEWS} that holds
# links to its own headers and nothing else; that directory is its only
# include path, passed on to whatever links it. So code sees the headers of
# its own library and of the libraries it links, and no others: an include of
# a header from a library above, or from one not linked, fails to compile
# with "No such file or directory". A header belongs to exactly one library,
# and a library links only libraries defined before it, so the layers form
# no cycle.

set(TALLY_LAYER_VIEWS ${CMAKE_BINARY_DIR}/layers)

function(tally_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;SOURCES;LINKS;PRIVATE_LINKS")
  foreach(library IN LISTS arg_LINKS arg_PRIVATE_LINKS)
    if(library MATCHES "^tally_" AND NOT TARGET ${library})
      message(FATAL_ERROR "${name} links ${library}, which is not a layer below it")
    endif()
  endforeach()

  set(view ${TALLY_LAYER_VIEWS}/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  set(header_paths "")
  foreach(header IN LISTS arg_HEADERS)
    get_property(owner GLOBAL PROPERTY TALLY_HEADER_OWNER_${header})
    if(owner)
      message(FATAL_ERROR "${header} is listed in both ${owner} and ${name}")
    endif()
    set_property(GLOBAL PROPERTY TALLY_HEADER_OWNER_${header} ${name})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${name}: no header ${header}")
    endif()
    get_filename_component(folder ${view}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${view}/${header} SYMBOLIC)
    list(APPEND header_paths ${PROJECT_SOURCE_DIR}/${header})
  endforeach()

  set(source_paths "")
  foreach(source IN LISTS arg_SOURCES)
    list(APPEND source_paths ${PROJECT_SOURCE_DIR}/${source})
  endforeach()

  if(source_paths)
    add_library(${name} STATIC ${source_paths} ${header_paths})
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  else()
    add_library(${name} INTERFACE ${header_paths})
    target_include_directories(${name} INTERFACE ${view})
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TALLY_LAYERS ${name})
endfunction()
