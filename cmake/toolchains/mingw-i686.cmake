# 32-bit Windows, with Debian's mingw-w64. Pass -DTOLMARIN_WINDOWS_DEPS=<prefix> with the prefix
# scripts/windows-deps.sh prints for i686.
set(TOLMARIN_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
