# Puts the page's site folder together (cmake -P, from the page's build):
#   -DPAGE=<the page's sources> -DMODULES=<the built modules> -DSITE=<the site folder> -DVERSION=<x.y>
# The folder is made afresh and holds exactly the files to upload. Every
# file the page fetches is named with a query of its content's hash
# (tmosaics.wasm?v=3f2a...), so a browser fetches anew what changed and
# nothing else; the page, the service worker and the manifest keep their
# plain names.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/values ${SITE}/icons)

set(copied
  tally_page.css:${PAGE}/tally_page.css
  tally_page.js:${PAGE}/tally_page.js
  tally_storage.js:${PAGE}/tally_storage.js
  coach_worker.js:${PAGE}/coach_worker.js
  tmosaics.js:${MODULES}/tmosaics.js
  tmosaics.wasm:${MODULES}/tmosaics.wasm
  coach_engine.js:${MODULES}/coach_engine.js
  coach_engine.wasm:${MODULES}/coach_engine.wasm
  records_engine.js:${MODULES}/records_engine.js
  records_engine.wasm:${MODULES}/records_engine.wasm
  icons/icon-192.png:${PAGE}/icons/icon-192.png
  icons/icon-512.png:${PAGE}/icons/icon-512.png)

# Every stored values file, compressed.
file(GLOB values RELATIVE ${MODULES} ${MODULES}/values/*.tmv.gz)
foreach(name IN LISTS values)
  list(APPEND copied ${name}:${MODULES}/${name})
endforeach()

set(files_json "")
set(all_hashes "")
foreach(entry IN LISTS copied)
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} name)
  math(EXPR from "${colon} + 1")
  string(SUBSTRING "${entry}" ${from} -1 source)
  configure_file(${source} ${SITE}/${name} COPYONLY)
  file(SHA256 ${source} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  string(APPEND all_hashes ${hash})
  if(files_json)
    string(APPEND files_json ", ")
  endif()
  string(APPEND files_json "\"${name}\": \"${name}?v=${hash}\"")
  string(MAKE_C_IDENTIFIER ${name} key)
  set(FILE_${key} "${name}?v=${hash}")
endforeach()
string(SHA256 SITE_VERSION "${all_hashes}")
string(SUBSTRING ${SITE_VERSION} 0 12 SITE_VERSION)
set(SITE_FILES "{${files_json}}")
set(GAME_VERSION ${VERSION})

# The page names its files with their versions; the service worker keeps
# the list, and changes whenever a file does.
configure_file(${PAGE}/index.html ${SITE}/index.html @ONLY)
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
configure_file(${PAGE}/manifest.webmanifest ${SITE}/manifest.webmanifest @ONLY)
