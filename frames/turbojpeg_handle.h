// Owners of TurboJPEG's handles and buffers, shared by the viewer's decoder, the renderer's encoder
// and the tests' decoder. TurboJPEG catches libjpeg's errors inside itself and reports failure by
// its return codes, so nothing unwinds through C code and every caller is plain C++.
#pragma once

#include <turbojpeg.h>

#include <memory>
#include <string>

namespace tolmarin {

struct TurboJpegDestroy {
  void operator()(tjhandle handle) const noexcept { tjDestroy(handle); }
};
// tjhandle is void*: the owner holds a compressor or a decompressor, as tjInit* made it.
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDestroy>;

// A buffer TurboJPEG allocated, such as the JPEG tjCompress2 writes.
struct TurboJpegFree {
  void operator()(unsigned char* buffer) const noexcept { tjFree(buffer); }
};
using TurboJpegBuffer = std::unique_ptr<unsigned char, TurboJpegFree>;

// What TurboJPEG said about the last failure on `handle`; with no handle, about the failure to
// make one.
inline std::string turbojpeg_error(const TurboJpegHandle& handle) {
  return tjGetErrorStr2(handle.get());
}

}  // namespace tolmarin
