// Encodes frames with TurboJPEG's compressor into memory, its failures thrown with its message.
#include "tools/render/jpeg_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "frames/turbojpeg_handle.h"

namespace tolmarin::artwork {
namespace {

// The JFIF APP0 segment as libjpeg writes it right after SOI: FF D8, FF E0, length 16,
// "JFIF\0", version 1.01, then the density unit and the two densities.
constexpr std::array<std::uint8_t, 13> kJfifStart = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',
                                                     'F',  'I',  'F',  0x00, 0x01, 0x01};
constexpr std::size_t kDensityUnitOffset = kJfifStart.size();
constexpr std::uint8_t kDotsPerInch = 1;

[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error("libjpeg: " + message);
}

// TurboJPEG has no setting for the JFIF density and always writes "no unit, 1:1"; the frames say
// what they are drawn for. Only the APP0 fields change, so the rest stays TurboJPEG's own bytes.
void set_density(std::vector<std::uint8_t>& jpeg, int dots_per_inch) {
  if (jpeg.size() < kDensityUnitOffset + 5 ||
      !std::equal(kJfifStart.begin(), kJfifStart.end(), jpeg.begin())) {
    fail("the encoder wrote no JFIF 1.01 header");
  }
  const auto high = static_cast<std::uint8_t>(dots_per_inch >> 8);
  const auto low = static_cast<std::uint8_t>(dots_per_inch & 0xFF);
  const std::array<std::uint8_t, 5> density = {kDotsPerInch, high, low, high, low};
  std::copy(density.begin(), density.end(), jpeg.begin() + kDensityUnitOffset);
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image) {
  const TurboJpegHandle compressor(tjInitCompress());
  if (!compressor) fail(turbojpeg_error(compressor));

  // TurboJPEG starts from libjpeg's defaults: the standard Huffman tables, one interleaved
  // baseline scan, no restart markers, a JFIF 1.01 header. The accurate DCT is asked for, as
  // TurboJPEG would take the fast one below quality 96.
  unsigned char* written = nullptr;
  unsigned long written_bytes = 0;
  const int status =
      tjCompress2(compressor.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGB,
                  &written, &written_bytes, TJSAMP_420, kJpegQuality, TJFLAG_ACCURATEDCT);
  // TurboJPEG allocates the output even when it fails.
  const TurboJpegBuffer output(written);
  if (status != 0) fail(turbojpeg_error(compressor));

  std::vector<std::uint8_t> jpeg(output.get(), output.get() + written_bytes);
  set_density(jpeg, kJpegDensityDpi);
  return jpeg;
}

}  // namespace tolmarin::artwork
