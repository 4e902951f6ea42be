// Encodes frames with libjpeg's compression API into memory, its errors brought back by the trap.
#include "tools/render/jpeg_writer.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "frames/jpeg_error_trap.h"

// jerror.h comes after jpeglib.h, which the trap's header brings in.
#include <jerror.h>

namespace tolmarin::artwork {
namespace {

constexpr std::size_t kFirstOutputBytes = std::size_t{16} * 1024;

// The bytes collect in a vector the encoder owns. libjpeg's own memory destination is not used: an
// error after its buffer has grown leaves the caller a pointer to a buffer it already freed.
std::vector<std::uint8_t>& output_of(j_compress_ptr info) {
  return *static_cast<std::vector<std::uint8_t>*>(info->client_data);
}

// libjpeg calls the destination from C, so running out of memory must not throw.
bool try_resize(std::vector<std::uint8_t>& bytes, std::size_t size) noexcept {
  try {
    bytes.resize(size);
    return true;
  } catch (...) {
    return false;
  }
}

// Grows the output and hands libjpeg the space past the first `kept` bytes.
void grow_output(j_compress_ptr info, std::size_t kept) {
  std::vector<std::uint8_t>& bytes = output_of(info);
  if (!try_resize(bytes, std::max(kFirstOutputBytes, bytes.size() * 2))) {
    ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  }
  info->dest->next_output_byte = bytes.data() + kept;
  info->dest->free_in_buffer = bytes.size() - kept;
}

void start_output(j_compress_ptr info) {
  grow_output(info, 0);
}

// Called when the space handed out is full, so every byte so far is kept.
boolean continue_output(j_compress_ptr info) {
  grow_output(info, output_of(info).size());
  return TRUE;
}

void finish_output(j_compress_ptr info) {
  std::vector<std::uint8_t>& bytes = output_of(info);
  bytes.resize(bytes.size() - info->dest->free_in_buffer);  // shrinking never allocates
}

// Owns the compressor, its destination and the bytes written so far.
struct Encoder {
  Encoder() {
    destination.init_destination = start_output;
    destination.empty_output_buffer = continue_output;
    destination.term_destination = finish_output;
  }

  GuardedCompressor compressor;
  jpeg_destination_mgr destination{};
  std::vector<std::uint8_t> bytes;
};

// The guarded function of the trap's pattern.
bool run_encode(Encoder& e, const RgbImage& image) {
  if (setjmp(e.compressor.trap.jump) != 0) return false;

  e.compressor.create();
  jpeg_compress_struct* info = &e.compressor.info;
  info->client_data = &e.bytes;
  info->dest = &e.destination;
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
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image) {
  Encoder encoder;
  if (!run_encode(encoder, image)) {
    throw std::runtime_error(std::string("libjpeg: ") + encoder.compressor.trap.message);
  }
  return std::move(encoder.bytes);
}

}  // namespace tolmarin::artwork
