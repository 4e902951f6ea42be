# For the cross toolchain files: a prefix of cross-built static libraries, named by the cache
# variable `variable`, searched for libraries, headers and pkg-config files before anything else.
# A macro, so that the search paths it sets are the toolchain file's own.
macro(tolmarin_use_dependency_prefix variable description)
  set(${variable} "" CACHE PATH "${description}")
  if(${variable})
    list(APPEND CMAKE_FIND_ROOT_PATH ${${variable}})
    list(APPEND CMAKE_PREFIX_PATH ${${variable}})
    # pkg-config sees the prefix's .pc files and none of the host's or a sysroot's.
    set(ENV{PKG_CONFIG_LIBDIR} ${${variable}}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
  endif()
  # try_compile projects read the toolchain file again; they need the prefix too.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
endmacro()
