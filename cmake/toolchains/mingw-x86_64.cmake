# 64-bit Windows, with Debian's mingw-w64. Pass -DTOLMARIN_WINDOWS_DEPS=<prefix> with the prefix
# scripts/windows-deps.sh prints for x86_64.
set(TOLMARIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
