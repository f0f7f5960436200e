# The browser edition, built with Debian's emscripten. The test programs run
# under node.
set(TarnwickEmscriptenRoot /usr/share/emscripten CACHE PATH "emscripten's own folder")

find_program(TARNWICK_NODE NAMES node nodejs REQUIRED)
# Node 18 and later bring a fetch() that emscripten 3.1.6's loader then takes
# for a browser's and fails to read the .wasm beside it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARNWICK_NODE};--no-experimental-fetch CACHE STRING "" FORCE)

include(${TarnwickEmscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake)

# The core reports every failure by throwing; the browser must catch it too.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/emscripten-compat.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emscripten's link step runs Debian's acorn, which lies where only Debian's
# own node looks; a node from elsewhere is told the way.
set(CMAKE_CXX_LINKER_LAUNCHER env;NODE_PATH=/usr/share/nodejs)
