# Compiling for the web page with Emscripten (scripts/web.sh): exceptions
# through JavaScript (without them a throw ends the page) and the one piece
# of C++20 this libc++ lacks. No threads: the page shares no memory, so
# that any static host serves it; the coach thinks in a worker of its own.
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/bit_cast_fallback.hpp")
add_link_options(-fexceptions)
# WebAssembly's 128-bit vector instructions for the engine, where the
# compiler finds a use for them (TALLY_WEB_SIMD=OFF builds without).
option(TALLY_WEB_SIMD "Build the page's coach with WebAssembly SIMD" ON)
