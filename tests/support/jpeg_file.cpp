// Decoding through TurboJPEG with no flags, which leaves libjpeg's default settings; only
// decode_jpeg_file throws.
#include "tests/support/jpeg_file.h"

#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/illustration.h"
#include "frames/turbojpeg_handle.h"

namespace tolmarin::e2e {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
  throw std::runtime_error("cannot decode " + path.string() + ": " + reason);
}

// Corrupt data is only warned about, as libjpeg does by default: the warning goes to stderr and
// the picture is what could be made of the data. TurboJPEG reports a failure that follows a
// warning as a warning too, so a step counts only when it `delivered` its result.
void check(int status, bool delivered, const TurboJpegHandle& decoder,
           const std::filesystem::path& path) {
  if (status == 0) return;
  if (tjGetErrorCode(decoder.get()) != TJERR_WARNING || !delivered) {
    fail(path, turbojpeg_error(decoder));
  }
  std::cerr << path.string() << ": " << turbojpeg_error(decoder) << '\n';
}

std::vector<unsigned char> read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

RgbImage decode_jpeg_file(const std::filesystem::path& path) {
  const std::vector<unsigned char> jpeg = read_bytes(path);
  // TurboJPEG would only call it an invalid argument.
  if (jpeg.empty()) fail(path, "no data");
  const TurboJpegHandle decoder(tjInitDecompress());
  if (!decoder) fail(path, turbojpeg_error(decoder));
  const auto jpeg_bytes = static_cast<unsigned long>(jpeg.size());

  RgbImage image;
  int subsampling = 0;
  int colour_space = 0;
  const int header_status =
      tjDecompressHeader3(decoder.get(), jpeg.data(), jpeg_bytes, &image.width, &image.height,
                          &subsampling, &colour_space);
  // Also the guard for tjDecompress2, which takes a zero size from the data, whatever the buffer.
  check(header_status, image.width > 0 && image.height > 0, decoder, path);
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                   RgbImage::kBytesPerPixel);
  // Here a failure after a warning cannot be told from it: the picture is what came before.
  check(tjDecompress2(decoder.get(), jpeg.data(), jpeg_bytes, image.rgb.data(), image.width, 0,
                      image.height, TJPF_RGB, 0),
        true, decoder, path);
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
