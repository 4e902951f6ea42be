# Builds for the browser with Debian's emscripten: its own toolchain file (the one emcmake passes),
# plus the wasm SDL2 and libjpeg-turbo from scripts/web-deps.sh, given as -DTOLMARIN_WEB_DEPS.
set(TOLMARIN_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Libraries and headers come from the prefix first, then from emscripten's sysroot, never from the
# host. Set before emscripten's file appends its sysroot, so the prefix is searched first.
include(${CMAKE_CURRENT_LIST_DIR}/dependency-prefix.cmake)
# The sysroot's own sdl.pc is the old SDL 1 one, which the prefix's keeps pkg-config from.
tolmarin_use_dependency_prefix(TOLMARIN_WEB_DEPS "Prefix of the static wasm SDL2 and libjpeg-turbo")

# Configure checks run their test programs in node. Node 18 and later have a fetch() that
# emscripten 3.1.6's loader prefers and that cannot read a local .wasm, so the program never runs
# and checks such as the size of size_t come out wrong.
find_program(TOLMARIN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLMARIN_NODE} --no-experimental-fetch)

include(${TOLMARIN_EMSCRIPTEN_TOOLCHAIN})

# By default emcc puts the sysroot's SDL 1 headers on the include path, where a plain
# #include <SDL.h> finds them; off, SDL.h can only come from the prefix's SDL2.
set(CMAKE_C_FLAGS_INIT -sUSE_SDL=0)
set(CMAKE_CXX_FLAGS_INIT -sUSE_SDL=0)

# emcc's JavaScript optimiser, which links at -O1 and above run, needs Debian's node modules, and
# a node from elsewhere does not look in their folder. Configure checks inherit the environment;
# the links of the build itself get it through the launcher.
set(TOLMARIN_NODE_MODULES /usr/share/nodejs)
set(ENV{NODE_PATH} ${TOLMARIN_NODE_MODULES})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TOLMARIN_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TOLMARIN_NODE_MODULES})
