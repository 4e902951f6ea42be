# Packs dist/tolmarin-<version>-windows-<arch>.zip: the stripped program, README.txt and the
# licence, in one folder of the same name.
#
#   cmake -DPROGRAM=<tolmarin.exe> -DVERSION=<x.y.z> -DARCH=<i686|x86_64> -DSTRIP=<strip>
#         -DSOURCE_DIR=<source tree> -DOUTPUT_DIR=<dist> -P make_zip.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable PROGRAM VERSION ARCH STRIP SOURCE_DIR OUTPUT_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "make_zip.cmake needs -D${variable}=...")
  endif()
endforeach()
set(licence ${SOURCE_DIR}/LICENSE)
if(NOT EXISTS ${licence})
  message(FATAL_ERROR "${licence} is missing; the zip must carry the licence")
endif()

# Notepad before Windows 10 shows a text file on one line unless it has CRLF line ends.
function(write_windows_text input output)
  file(READ ${input} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
endfunction()

set(name tolmarin-${VERSION}-windows-${ARCH})
set(staging ${OUTPUT_DIR}/${name}.staging)
set(folder ${staging}/${name})
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${folder})

file(COPY_FILE ${PROGRAM} ${folder}/tolmarin.exe)
execute_process(COMMAND ${STRIP} --strip-all ${folder}/tolmarin.exe COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${staging}/README.txt @ONLY)
write_windows_text(${staging}/README.txt ${folder}/README.txt)
write_windows_text(${licence} ${folder}/LICENSE.txt)

set(zip ${OUTPUT_DIR}/${name}.zip)
file(REMOVE ${zip})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
  WORKING_DIRECTORY ${staging}
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${staging})
message(STATUS "Wrote ${zip}")
