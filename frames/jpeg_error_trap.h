// libjpeg's errors brought back to C++ by longjmp, so that no C++ exception ever unwinds through
// libjpeg's C code. The viewer's decoder, the renderer's encoder and the tests' decoder share it.
//
// The guarded pattern every libjpeg caller follows:
//  - An owner below holds the libjpeg object with its trap and destroys it in its destructor.
//  - One guarded function makes every libjpeg call, starting with
//      if (setjmp(owner.trap.jump) != 0) return false;
//    It owns no objects with destructors, which the longjmp would skip. It returns false with
//    trap.message set when libjpeg gave up, or when it refuses the input itself.
//  - Only its caller, back in plain C++, throws. Callbacks that libjpeg calls (sources,
//    destinations) report failure through error_exit, never by throwing.
#pragma once

#include <csetjmp>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace tolmarin {

// What libjpeg's warnings about corrupt data (a truncated file, a damaged scan) do. By default
// libjpeg prints the first on stderr and carries on with what it could make of the data.
enum class CorruptData { kWarn, kFail };

struct JpegErrorTrap {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole trap
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Sets the trap up with libjpeg's defaults, error_exit jumping back to trap.jump, and returns the
// pointer to assign to the libjpeg object's err.
jpeg_error_mgr* install_error_trap(JpegErrorTrap& trap, CorruptData corrupt);

// Owns one decompressor. jpeg_create_decompress can fail too, so it is left to the guarded
// function, through create().
struct GuardedDecompressor {
  explicit GuardedDecompressor(CorruptData corrupt) {
    info.err = install_error_trap(trap, corrupt);
  }
  ~GuardedDecompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
  GuardedDecompressor(const GuardedDecompressor&) = delete;
  GuardedDecompressor& operator=(const GuardedDecompressor&) = delete;

  void create() {
    jpeg_create_decompress(&info);
    created = true;
  }

  jpeg_decompress_struct info{};
  JpegErrorTrap trap{};
  bool created = false;
};

// Owns one compressor, the same way. Compressing reads no JPEG data, so there is none to be
// corrupt.
struct GuardedCompressor {
  GuardedCompressor() { info.err = install_error_trap(trap, CorruptData::kWarn); }
  ~GuardedCompressor() {
    if (created) jpeg_destroy_compress(&info);
  }
  GuardedCompressor(const GuardedCompressor&) = delete;
  GuardedCompressor& operator=(const GuardedCompressor&) = delete;

  void create() {
    jpeg_create_compress(&info);
    created = true;
  }

  jpeg_compress_struct info{};
  JpegErrorTrap trap{};
  bool created = false;
};

}  // namespace tolmarin
