# What both mingw-w64 toolchain files share; they set TOLMARIN_MINGW_TRIPLET and the processor.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: the default win32 one has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${TOLMARIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLMARIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLMARIN_MINGW_TRIPLET}-windres)

# The compiler's own runtime (libgcc, libstdc++, winpthread) is linked in, so the .exe imports
# nothing but Windows' own DLLs and runs on its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries and headers come from the mingw sysroot and the cross-built dependencies only, never
# from the host; programs (nasm, pkg-config) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLMARIN_MINGW_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/dependency-prefix.cmake)
tolmarin_use_dependency_prefix(TOLMARIN_WINDOWS_DEPS
                               "Prefix of the static Windows SDL2 and libjpeg-turbo")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
