// libjpeg reports errors by longjmp back into one guarded function that owns no C++ objects.
#include "tests/support/jpeg_file.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace tolmarin::e2e {
namespace {

struct ErrorTrap {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it points at the whole trap
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Owns the decompressor for the guarded decode below.
struct Decoder {
  Decoder() {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = on_error;
    trap.message[0] = '\0';
  }
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  jpeg_decompress_struct info{};
  ErrorTrap trap{};
  bool created = false;
};

bool decode(Decoder& d, const std::vector<unsigned char>& jpeg, RgbImage& out) {
  if (setjmp(d.trap.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_mem_src(&d.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d.info);
  out.width = static_cast<int>(d.info.output_width);
  out.height = static_cast<int>(d.info.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                 RgbImage::kBytesPerPixel);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(d.info.output_scanline) *
                                        static_cast<std::size_t>(out.width) *
                                        RgbImage::kBytesPerPixel;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

RgbImage decode_jpeg_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  const std::vector<unsigned char> jpeg{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  Decoder decoder;
  RgbImage image;
  if (!decode(decoder, jpeg, image)) {
    throw std::runtime_error("cannot decode " + path.string() + ": " + decoder.trap.message);
  }
  return image;
}

}  // namespace tolmarin::e2e
