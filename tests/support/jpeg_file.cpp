// libjpeg's errors come back through the shared trap; only decode_jpeg_file throws.
#include "tests/support/jpeg_file.h"

#include <csetjmp>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/illustration.h"
#include "frames/jpeg_error_trap.h"

namespace tolmarin::e2e {
namespace {

// The guarded function of the trap's pattern.
bool decode(GuardedDecompressor& d, const std::vector<unsigned char>& jpeg, RgbImage& out) {
  if (setjmp(d.trap.jump) != 0) return false;
  d.create();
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
  // libjpeg's default settings throughout, its mere warning on corrupt data included.
  GuardedDecompressor decoder(CorruptData::kWarn);
  RgbImage image;
  if (!decode(decoder, jpeg, image)) {
    throw std::runtime_error("cannot decode " + path.string() + ": " + decoder.trap.message);
  }
  return image;
}

std::vector<RgbImage> decode_frame_files(const std::filesystem::path& folder) {
  std::vector<RgbImage> frames;
  frames.reserve(kFrameCount);
  for (int number = 1; number <= kFrameCount; ++number) {
    frames.push_back(decode_jpeg_file(folder / frame_file_name(number)));
  }
  return frames;
}

}  // namespace tolmarin::e2e
