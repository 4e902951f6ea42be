// Encodes frames with libjpeg's compression API into memory.
#include "tools/render/jpeg_writer.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace tolmarin::artwork {
namespace {

// libjpeg reports errors through error_exit, which must not return; it throws instead, and the
// owner below releases the compressor on the way out.
[[noreturn]] void throw_jpeg_error(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  throw std::runtime_error(std::string("libjpeg: ") + message);
}

// Owns a jpeg_compress_struct and the memory buffer its destination writes into.
class Compressor {
 public:
  Compressor() {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = throw_jpeg_error;
    jpeg_create_compress(&info_);
    jpeg_mem_dest(&info_, &buffer_, &size_);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    std::free(buffer_);  // allocated by libjpeg's memory destination with malloc
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct* get() { return &info_; }
  std::vector<std::uint8_t> bytes() const { return {buffer_, buffer_ + size_}; }

 private:
  jpeg_error_mgr errors_{};
  jpeg_compress_struct info_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image) {
  Compressor compressor;
  jpeg_compress_struct* info = compressor.get();
  info->image_width = static_cast<JDIMENSION>(image.width);
  info->image_height = static_cast<JDIMENSION>(image.height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  // Defaults: YCbCr with 2x2 luma and 1x1 chroma sampling, the standard Huffman tables, one
  // interleaved baseline scan, no restart markers.
  jpeg_set_defaults(info);
  jpeg_set_quality(info, kJpegQuality, TRUE);
  // Everything that could drift between library versions or builds is set explicitly.
  info->optimize_coding = FALSE;
  info->arith_code = FALSE;
  info->restart_interval = 0;
  info->restart_in_rows = 0;
  info->dct_method = JDCT_ISLOW;
  info->write_JFIF_header = TRUE;
  info->JFIF_major_version = 1;
  info->JFIF_minor_version = 1;
  info->density_unit = 1;  // dots per inch
  info->X_density = kJpegDensityDpi;
  info->Y_density = kJpegDensityDpi;
  info->write_Adobe_marker = FALSE;
  info->comp_info[0].h_samp_factor = 2;
  info->comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) {
    info->comp_info[c].h_samp_factor = 1;
    info->comp_info[c].v_samp_factor = 1;
  }

  jpeg_start_compress(info, TRUE);
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  while (info->next_scanline < info->image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + info->next_scanline * row_bytes);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return compressor.bytes();
}

}  // namespace tolmarin::artwork
