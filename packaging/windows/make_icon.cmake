# Writes a Windows .ico whose images are the icon PNGs, embedded byte for byte (an ICO entry may
# hold PNG data since Windows Vista).
#
#   cmake -DICON_DIR=assets/icon -DOUTPUT=build/tolmarin.ico -P make_icon.cmake
#
# Every <n>x<n>.png in ICON_DIR goes in, smallest first; n must be at most 256.
#
# CMake strings cannot hold a zero byte, so the file cannot be written directly. It is built as
# hexadecimal text, wrapped in a cpio archive, base64-encoded, and unpacked with CMake's own
# archive reader, which decodes base64 ("begin-base64") input.
cmake_minimum_required(VERSION 3.25)

if(NOT ICON_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DICON_DIR=<folder> -DOUTPUT=<file.ico> -P make_icon.cmake")
endif()

# Little-endian hexadecimal of `value` in `bytes` bytes.
function(little_endian value bytes out)
  math(EXPR digits "${bytes} * 2")
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(LENGTH "${hex}" length)
  if(length GREATER digits)
    message(FATAL_ERROR "${value} does not fit in ${bytes} bytes")
  endif()
  while(length LESS digits)
    string(PREPEND hex "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(result "")
  math(EXPR last "${digits} - 2")
  foreach(position RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${position} 2 byte)
    string(PREPEND result "${byte}")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Big-endian 32-bit number at byte `offset` of a hexadecimal string.
function(big_endian_at hex offset out)
  math(EXPR start "${offset} * 2")
  string(SUBSTRING "${hex}" ${start} 8 word)
  math(EXPR value "0x${word}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# --- The icon, as hexadecimal ---------------------------------------------------------------

file(GLOB pictures "${ICON_DIR}/*x*.png")
set(sized_pictures "")
foreach(picture IN LISTS pictures)
  file(READ "${picture}" data HEX)
  string(SUBSTRING "${data}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${picture} is not a PNG file")
  endif()
  # The IHDR chunk comes first: width and height at bytes 16 and 20.
  big_endian_at("${data}" 16 width)
  big_endian_at("${data}" 20 height)
  if(width GREATER 256 OR height GREATER 256)
    message(FATAL_ERROR "${picture} is larger than an icon entry can be (256 pixels)")
  endif()
  # Zero-padded so that the list sorts by size.
  math(EXPR sort_key "100000 + ${width} * 1000 + ${height}")
  list(APPEND sized_pictures "${sort_key}|${picture}")
endforeach()
list(LENGTH sized_pictures count)
if(count EQUAL 0)
  message(FATAL_ERROR "no <n>x<n>.png files in ${ICON_DIR}")
endif()
list(SORT sized_pictures)

little_endian(${count} 2 count_hex)
# ICONDIR: reserved, type 1 (icon), image count.
set(directory "00000100${count_hex}")
set(images "")
math(EXPR offset "6 + 16 * ${count}")
foreach(entry IN LISTS sized_pictures)
  string(REGEX REPLACE "^[0-9]+\\|" "" picture "${entry}")
  file(READ "${picture}" data HEX)
  big_endian_at("${data}" 16 width)
  big_endian_at("${data}" 20 height)
  file(SIZE "${picture}" size)
  # ICONDIRENTRY: width and height (0 means 256), no palette, reserved, 1 plane, 32 bits per
  # pixel, the image's size and where it starts.
  math(EXPR width "${width} % 256")
  math(EXPR height "${height} % 256")
  little_endian(${width} 1 width_hex)
  little_endian(${height} 1 height_hex)
  little_endian(${size} 4 size_hex)
  little_endian(${offset} 4 offset_hex)
  string(APPEND directory "${width_hex}${height_hex}000001002000${size_hex}${offset_hex}")
  string(APPEND images "${data}")
  math(EXPR offset "${offset} + ${size}")
endforeach()
set(icon "${directory}${images}")
string(LENGTH "${icon}" icon_digits)
math(EXPR icon_size "${icon_digits} / 2")

# --- Wrapped in a cpio archive ("newc": text headers, data padded to 4 bytes) ----------------

function(pad_to_four bytes out)
  math(EXPR missing "(4 - ${bytes} % 4) % 4")
  string(REPEAT "00" ${missing} padding)
  set(${out} "${padding}" PARENT_SCOPE)
endfunction()

function(cpio_header name file_size out)
  string(LENGTH "${name}" name_length)
  math(EXPR name_size "${name_length} + 1")
  set(fields "")
  # inode, mode, uid, gid, links, mtime, size, device major/minor, rdev major/minor, name size,
  # checksum.
  foreach(value 1 33188 0 0 1 0 ${file_size} 0 0 0 0 ${name_size} 0)
    math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 hex)
    string(TOUPPER "${hex}" hex)
    string(LENGTH "${hex}" length)
    while(length LESS 8)
      string(PREPEND hex "0")
      math(EXPR length "${length} + 1")
    endwhile()
    string(APPEND fields "${hex}")
  endforeach()
  string(HEX "070701${fields}${name}" header)
  # The name's terminating zero, then padding to a multiple of 4 bytes.
  math(EXPR used "110 + ${name_size}")
  pad_to_four(${used} padding)
  string(APPEND header "00${padding}")
  set(${out} ${header} PARENT_SCOPE)
endfunction()

cpio_header("icon.ico" ${icon_size} archive)
pad_to_four(${icon_size} padding)
string(APPEND archive "${icon}${padding}")
cpio_header("TRAILER!!!" 0 trailer)
string(APPEND archive "${trailer}")
# Whole 3-byte groups make base64 without '=' padding; a cpio reader ignores what follows.
string(LENGTH "${archive}" archive_digits)
math(EXPR missing "(6 - ${archive_digits} % 6) % 6")
string(REPEAT "0" ${missing} padding)
string(APPEND archive "${padding}")

# --- Base64: every 3 hexadecimal digits (12 bits) become 2 characters -----------------------

set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(hex_digits 0 1 2 3 4 5 6 7 8 9 a b c d e f)
foreach(high RANGE 15)
  list(GET hex_digits ${high} high_digit)
  foreach(middle RANGE 15)
    list(GET hex_digits ${middle} middle_digit)
    math(EXPR first "${high} * 4 + ${middle} / 4")
    string(SUBSTRING "${alphabet}" ${first} 1 first_char)
    foreach(low RANGE 15)
      list(GET hex_digits ${low} low_digit)
      math(EXPR second "(${middle} % 4) * 16 + ${low}")
      string(SUBSTRING "${alphabet}" ${second} 1 second_char)
      set(base64_${high_digit}${middle_digit}${low_digit} "${first_char}${second_char}")
    endforeach()
  endforeach()
endforeach()

string(REGEX REPLACE "(...)" "\\1;" groups "${archive}")
set(encoded "")
foreach(group IN LISTS groups)
  string(APPEND encoded "${base64_${group}}")
endforeach()
# Lines of 76 characters, as base64 readers expect.
string(REGEX REPLACE "(............................................................................)"
                     "\\1\n" encoded "${encoded}")

# --- Decoded by CMake's archive reader into OUTPUT --------------------------------------------

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
set(work_dir "${OUTPUT}.unpack")
file(REMOVE_RECURSE "${work_dir}")
file(MAKE_DIRECTORY "${work_dir}")
file(WRITE "${work_dir}/icon.b64" "begin-base64 644 icon.cpio\n${encoded}\n====\n")
file(ARCHIVE_EXTRACT INPUT "${work_dir}/icon.b64" DESTINATION "${work_dir}/out")
file(SIZE "${work_dir}/out/icon.ico" written_size)
if(NOT written_size EQUAL icon_size)
  message(FATAL_ERROR "wrote ${written_size} bytes of ${icon_size}")
endif()
file(MAKE_DIRECTORY "${output_dir}")
file(RENAME "${work_dir}/out/icon.ico" "${OUTPUT}")
# The archive gave it a time of 0; a build tool would see it as always out of date.
file(TOUCH "${OUTPUT}")
file(REMOVE_RECURSE "${work_dir}")
