# The hardening Debian builds its own packages with, in every build type. Included before any
# target is made, so every program and library gets it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(STATUS "The linker makes no position independent executables: ${pie_message}")
endif()

add_compile_options(-Wformat -Werror=format-security)

# The linker needs the flag too where the stack guard lives in a library of its own (mingw's
# libssp); elsewhere it is harmless there.
check_cxx_compiler_flag(-fstack-protector-strong have_stack_protector_strong)
if(have_stack_protector_strong)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
endif()

# Not on every target (GCC rejects both on some architectures).
check_cxx_compiler_flag(-fstack-clash-protection have_stack_clash_protection)
if(have_stack_clash_protection)
  add_compile_options(-fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection have_cf_protection)
if(have_cf_protection)
  add_compile_options(-fcf-protection)
endif()

# The checked string and memory functions exist only in optimised code, so a build whose flags
# choose no optimisation level (Debug, or no build type) is optimised for debugging (-Og) rather
# than not at all. A level in the flags a packager or user gives is theirs and stays in effect; one
# of -O0 goes without the checks, which would only warn. AddressSanitizer does not work with them
# and checks the same accesses more closely, so the sanitizer build goes without.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(given_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
string(REGEX MATCHALL "(^| )-O[^ ]*" given_levels "${given_flags}")
list(POP_BACK given_levels given_level)
string(STRIP "${given_level}" given_level)
if(NOT TOLMARIN_SANITIZE AND NOT given_level STREQUAL "-O0")
  # A level the distribution sets already, in its compiler (Ubuntu's defines 3) or in the flags it
  # builds with, is kept; level 2 only where none is set.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS} -O2")
  check_cxx_source_compiles("#include <cstdio>\n#ifndef _FORTIFY_SOURCE\n#error none\n#endif\nint main() {}"
                            fortify_source_preset)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT fortify_source_preset)
    add_compile_options(-D_FORTIFY_SOURCE=2)
  endif()
  if(given_level STREQUAL "")
    add_compile_options(-Og)
  endif()
endif()

# Full RELRO and immediate binding are ELF matters; PE linkers ignore -z with a warning only, so
# the link check alone cannot tell.
if(NOT TOLMARIN_PLATFORM STREQUAL "windows")
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" have_relro_now)
  if(have_relro_now)
    add_link_options("LINKER:-z,relro" "LINKER:-z,now")
  endif()
endif()
