// Decoding through libjpeg-turbo, with its errors brought back by longjmp and thrown as JpegError.
#include "frames/jpeg_decoder.h"

#include <csetjmp>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace tolmarin {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about corrupt data, such as a truncated file; our pictures have none.
void on_message(j_common_ptr info, int level) {
  if (level < 0) on_error(info);
}

// Owns one decompressor; jpeg_create_decompress runs inside the guarded decode.
class Decompressor {
 public:
  Decompressor() {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_error;
    errors.manager.emit_message = on_message;
    errors.message[0] = '\0';
  }
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct info{};
  JpegErrors errors{};
  bool created = false;
};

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

// Every libjpeg call sits here, after the setjmp; nothing in this frame has a destructor for the
// longjmp to skip. Returns false with errors.message set when libjpeg gave up.
bool run_decode(Decompressor& d, std::span<const std::uint8_t> jpeg, J_COLOR_SPACE space,
                PictureSize expected, Picture& out) {
  if (setjmp(d.errors.jump) != 0) return false;

  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_mem_src(&d.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d.info, TRUE);
  if (static_cast<int>(d.info.image_width) != expected.width ||
      static_cast<int>(d.info.image_height) != expected.height) {
    std::snprintf(d.errors.message, sizeof d.errors.message, "size %ux%u, expected %dx%d",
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
  Decompressor decompressor;
  Picture picture;
  picture.layout = layout;
  if (!run_decode(decompressor, jpeg, color_space(layout), expected, picture)) {
    throw JpegError(decompressor.errors.message);
  }
  return picture;
}

}  // namespace tolmarin
