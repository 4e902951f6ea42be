// Decoding through libjpeg-turbo, its errors brought back by the trap and thrown as JpegError.
#include "frames/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include "frames/jpeg_error_trap.h"

namespace tolmarin {
namespace {

J_COLOR_SPACE color_space(PixelLayout layout) {
  // The alpha variants, because with the X variants libjpeg-turbo leaves the fourth byte undefined.
  switch (layout) {
    case PixelLayout::kRgbx:
      return JCS_EXT_RGBA;
    case PixelLayout::kBgrx:
      return JCS_EXT_BGRA;
    case PixelLayout::kXrgb:
      return JCS_EXT_ARGB;
    case PixelLayout::kXbgr:
      return JCS_EXT_ABGR;
  }
  return JCS_EXT_BGRA;
}

// The guarded function: every libjpeg call sits here, after the setjmp. Returns false with
// d.trap.message set when libjpeg gave up or the size is wrong.
bool run_decode(GuardedDecompressor& d, std::span<const std::uint8_t> jpeg, J_COLOR_SPACE space,
                PictureSize expected, Picture& out) {
  if (setjmp(d.trap.jump) != 0) return false;

  d.create();
  jpeg_mem_src(&d.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d.info, TRUE);
  if (static_cast<int>(d.info.image_width) != expected.width ||
      static_cast<int>(d.info.image_height) != expected.height) {
    std::snprintf(d.trap.message, sizeof d.trap.message, "size %ux%u, expected %dx%d",
                  d.info.image_width, d.info.image_height, expected.width, expected.height);
    return false;
  }
  d.info.out_color_space = space;
  jpeg_start_decompress(&d.info);

  out.width = expected.width;
  out.height = expected.height;
  out.pixels.resize(out.pitch_bytes() * static_cast<std::size_t>(out.height));
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = out.pixels.data() + out.pitch_bytes() * d.info.output_scanline;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

Picture decode_jpeg(std::span<const std::uint8_t> jpeg, PixelLayout layout, PictureSize expected) {
  // Corrupt data is an error: the frames have none, and a grey block would go unnoticed.
  GuardedDecompressor decompressor(CorruptData::kFail);
  Picture picture;
  picture.layout = layout;
  if (!run_decode(decompressor, jpeg, color_space(layout), expected, picture)) {
    throw JpegError(decompressor.trap.message);
  }
  return picture;
}

}  // namespace tolmarin
