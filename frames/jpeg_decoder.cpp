// Decoding through TurboJPEG, its failures thrown as JpegError with TurboJPEG's own message.
#include "frames/jpeg_decoder.h"

#include <string>

#include "frames/turbojpeg_handle.h"

namespace tolmarin {
namespace {

TJPF pixel_format(PixelLayout layout) {
  // The alpha formats, because in the X formats TurboJPEG leaves the fourth byte undefined.
  switch (layout) {
    case PixelLayout::kRgbx:
      return TJPF_RGBA;
    case PixelLayout::kBgrx:
      return TJPF_BGRA;
    case PixelLayout::kXrgb:
      return TJPF_ARGB;
    case PixelLayout::kXbgr:
      return TJPF_ABGR;
  }
  return TJPF_BGRA;
}

}  // namespace

Picture decode_jpeg(std::span<const std::uint8_t> jpeg, PixelLayout layout, PictureSize expected) {
  // TurboJPEG would only call it an invalid argument.
  if (jpeg.empty()) throw JpegError("no data");
  const TurboJpegHandle decompressor(tjInitDecompress());
  if (!decompressor) throw JpegError(turbojpeg_error(decompressor));
  const auto jpeg_bytes = static_cast<unsigned long>(jpeg.size());

  // Reading the header fails on a warning too, as decoding does below.
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colour_space = 0;
  if (tjDecompressHeader3(decompressor.get(), jpeg.data(), jpeg_bytes, &width, &height,
                          &subsampling, &colour_space) != 0) {
    throw JpegError(turbojpeg_error(decompressor));
  }
  if (width != expected.width || height != expected.height) {
    throw JpegError("size " + std::to_string(width) + "x" + std::to_string(height) + ", expected " +
                    std::to_string(expected.width) + "x" + std::to_string(expected.height));
  }

  Picture picture;
  picture.layout = layout;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(picture.pitch_bytes() * static_cast<std::size_t>(height));
  // Corrupt data is an error: the frames have none, and a grey block would go unnoticed. No other
  // flag, so the upsampling (smooth) and the IDCT (accurate integer) are libjpeg's defaults.
  if (tjDecompress2(decompressor.get(), jpeg.data(), jpeg_bytes, picture.pixels.data(), width,
                    static_cast<int>(picture.pitch_bytes()), height, pixel_format(layout),
                    TJFLAG_STOPONWARNING) != 0) {
    throw JpegError(turbojpeg_error(decompressor));
  }
  return picture;
}

}  // namespace tolmarin
