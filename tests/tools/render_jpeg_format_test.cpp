// Every committed frame, at every scale, parsed marker by marker, is exactly the encoding the
// viewer ships.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/scale_name.h"
#include "tools/render/draw.h"
#include "tools/render/frames_out.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Expected contents, from the JPEG standard's examples (ITU T.81 Annex K) --------------------

constexpr std::array<int, 64> kLuminanceQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Both base tables are in natural row-major order; expected_quant reorders them through kZigzag
// because a DQT segment stores its 64 entries in zigzag order.
constexpr std::array<int, 64> kChrominanceQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Position in the 8x8 block (row-major) of the k-th coefficient in zigzag order.
constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A DQT table as stored: zigzag order, scaled by the usual quality rule (scale 200 - 2q percent
// for q >= 50, rounded, kept within 1..255 for baseline).
Bytes expected_quant(const std::array<int, 64>& base, int quality) {
  // At quality 75 the scale is 200 - 150 = 50 percent; below 50 the other branch gives 5000 /
  // quality percent, so quality 25 gives 200 and doubles every entry.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  Bytes out;
  for (int k = 0; k < 64; ++k) {
    // Adding 50 before the integer division by 100 rounds halves up: at quality 75 the luminance
    // entry 16 becomes (800 + 50) / 100 = 8, and 11 becomes (550 + 50) / 100 = 6.
    const int v = (base[kZigzag[k]] * scale + 50) / 100;
    // The clamp keeps every entry in 1..255, the range one byte of an 8-bit table can hold.
    out.push_back(static_cast<std::uint8_t>(std::clamp(v, 1, 255)));
  }
  return out;
}

// One table as a DHT segment carries it: bits[n-1] counts the codes of length n, and values lists
// the symbols in code order, so values holds as many bytes as the counts add up to.
struct Huffman {
  Bytes bits;    // code counts for lengths 1..16
  Bytes values;  // symbols
};

const Huffman kDcLuminance = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                              {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const Huffman kDcChrominance = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const Huffman kAcLuminance = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const Huffman kAcChrominance = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

// ---- Parsing ------------------------------------------------------------------------------------

Bytes read_file(const std::filesystem::path& path) {
  // A missing or unopenable file leaves both iterators at end at once, so the result is empty and
  // expect_frame_encoding's size check fails that frame.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// body holds length - 2 bytes, because the stored length counts its own two bytes but not the
// marker.
struct Segment {
  std::uint8_t marker;
  Bytes body;  // without the length field
};

// Splits a file into its marker segments up to the scan, and the entropy-coded data after it.
struct Parsed {
  std::vector<Segment> segments;
  Bytes scan_data;
  bool ends_with_eoi = false;
};

// Header segments are read from offset 2 until SOS, then the entropy-coded bytes are copied with
// stuffing removed until the first real marker.
Parsed parse(const Bytes& file) {
  Parsed out;
  std::size_t pos = 2;  // after SOI, checked by the caller
  while (pos + 4 <= file.size()) {
    EXPECT_EQ(file[pos], 0xFF) << "at offset " << pos;
    const std::uint8_t marker = file[pos + 1];
    // The length is big-endian and counts its own two bytes: a length of 67 gives a 65-byte body,
    // and the next marker starts at pos + 2 + 67.
    const std::size_t segment_length = (file[pos + 2] << 8) | file[pos + 3];
    Segment segment{marker, Bytes(file.begin() + pos + 4, file.begin() + pos + 2 + segment_length)};
    out.segments.push_back(segment);
    pos += 2 + segment_length;
    // Breaking after SOS leaves pos on the first entropy-coded byte, so everything after it goes
    // to the second loop.
    if (marker == 0xDA) break;
  }
  // Entropy-coded data runs to the EOI marker; inside it 0xFF is only ever stuffed with 0x00.
  while (pos + 1 < file.size()) {
    // 0xFF followed by anything but 0x00 is a marker, which ends the scan data with pos on that
    // marker's 0xFF.
    if (file[pos] == 0xFF && file[pos + 1] != 0x00) break;
    out.scan_data.push_back(file[pos]);
    // A stuffed pair 0xFF 0x00 adds a single 0xFF to scan_data and advances by two.
    pos += file[pos] == 0xFF ? 2 : 1;
  }
  // True only if the marker that ended the scan is EOI and fills the file's last two bytes, so
  // bytes after EOI, or any other marker, fail.
  out.ends_with_eoi = pos + 2 == file.size() && file[pos] == 0xFF && file[pos + 1] == 0xD9;
  return out;
}

// `scale` gives the frame's size: kFrameWidthPx by kFrameHeightPx pixels times the scale.
void expect_frame_encoding(const Bytes& file, int scale) {
  // An ASSERT here returns only from this helper, so a missing or truncated file fails its own
  // frame and the caller's loop goes on to the next.
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);  // SOI
  const Parsed parsed = parse(file);
  EXPECT_TRUE(parsed.ends_with_eoi);
  EXPECT_FALSE(parsed.scan_data.empty());

  // Keys come from the segment bytes: the low nibble of a DQT table's first byte, and a DHT
  // table's whole class/id byte, e.g. 0x10 for the AC table with id 0.
  std::map<int, Bytes> quant;      // by table id
  std::map<int, Huffman> huffman;  // by class << 4 | id
  // APP0, SOF0 and SOS are counted so that a repeated segment fails below even when every copy of
  // it matches.
  int sof = 0, sos = 0, app0 = 0;
  for (const Segment& s : parsed.segments) {
    const Bytes& b = s.body;
    switch (s.marker) {
      case 0xE0: {  // APP0: JFIF 1.01, dots per inch, 96 x 96, no thumbnail
        ++app0;
        const Bytes jfif = {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0};
        EXPECT_EQ(b, jfif);
        break;
      }
      case 0xDB:  // DQT: 8-bit tables, any number per segment
        // Each 8-bit table takes 65 bytes, one for precision and id and then 64 entries, so one
        // segment holding both tables has a 130-byte body.
        for (std::size_t i = 0; i < b.size(); i += 65) {
          EXPECT_EQ(b[i] >> 4, 0) << "16-bit table";
          EXPECT_EQ(quant.count(b[i] & 15), 0u) << "table defined twice";
          quant[b[i] & 15] = Bytes(b.begin() + i + 1, b.begin() + i + 65);
        }
        break;
      case 0xC0: {  // SOF0 baseline: 8 bit, height, width, Y 2x2 table 0, Cb and Cr 1x1 table 1
        ++sof;
        // Height and width are each stored as two big-endian bytes; a width of 1024 would appear
        // as 4 then 0.
        const int height = kFrameHeightPx * scale;
        const int width = kFrameWidthPx * scale;
        const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
        const Bytes frame = {8,
                             byte(height >> 8),
                             byte(height),
                             byte(width >> 8),
                             byte(width),
                             3,
                             1,
                             0x22,
                             0,
                             2,
                             0x11,
                             1,
                             3,
                             0x11,
                             1};
        EXPECT_EQ(b, frame);
        break;
      }
      case 0xC4:  // DHT: any number of tables per segment
        // Each table is a class/id byte, sixteen length counts, then as many symbols as the counts
        // sum to: kDcLuminance's counts sum to 12, so it spans 1 + 16 + 12 = 29 bytes.
        for (std::size_t i = 0; i < b.size();) {
          Huffman h;
          h.bits.assign(b.begin() + i + 1, b.begin() + i + 17);
          std::size_t count = 0;
          for (std::uint8_t n : h.bits) count += n;
          h.values.assign(b.begin() + i + 17, b.begin() + i + 17 + count);
          EXPECT_EQ(huffman.count(b[i]), 0u) << "table defined twice";
          huffman[b[i]] = h;
          // Stepping past the table just read lets several tables in one segment be read in turn.
          i += 17 + count;
        }
        break;
      case 0xDA: {  // SOS: one interleaved scan of all three, full spectrum, no approximation
        ++sos;
        // Each component's selector byte gives its DC table in the high nibble and its AC table in
        // the low one, so Y uses the tables keyed 0x00 and 0x10 and Cb and Cr those keyed 0x01 and
        // 0x11; spectral start 0, end 63 and approximation byte 0 follow.
        const Bytes scan = {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
        EXPECT_EQ(b, scan);
        break;
      }
      default:
        // Any other marker before the scan, such as a comment or restart interval, fails the
        // frame.
        ADD_FAILURE() << "unexpected segment 0xFF" << std::hex << int{s.marker};
    }
  }
  EXPECT_EQ(app0, 1);
  EXPECT_EQ(sof, 1);
  EXPECT_EQ(sos, 1);
  EXPECT_EQ(parsed.segments.front().marker, 0xE0) << "JFIF APP0 must follow SOI";

  // With exactly two tables, ids other than 0 and 1 still fail, since operator[] then yields an
  // empty table that matches nothing.
  ASSERT_EQ(quant.size(), 2u);
  EXPECT_EQ(quant[0], expected_quant(kLuminanceQuant, 75));
  EXPECT_EQ(quant[1], expected_quant(kChrominanceQuant, 75));

  ASSERT_EQ(huffman.size(), 4u);
  // Each key is the table's class in the high nibble (0 for DC, 1 for AC) and its id in the low
  // one, the same byte parse stored.
  const std::array<std::pair<int, const Huffman*>, 4> standard = {{{0x00, &kDcLuminance},
                                                                   {0x10, &kAcLuminance},
                                                                   {0x01, &kDcChrominance},
                                                                   {0x11, &kAcChrominance}}};
  for (const auto& [key, table] : standard) {
    // Checking the count first keeps operator[] from inserting an empty table for a key that was
    // never defined.
    ASSERT_EQ(huffman.count(key), 1u) << "table " << key;
    EXPECT_EQ(huffman[key].bits, table->bits) << "table " << key;
    EXPECT_EQ(huffman[key].values, table->values) << "table " << key;
  }
}

// The parameter is the scale; folder() finds that scale's committed frames under the directory
// TOLMARIN_ASSETS_DIR names.
class FrameFilesAtScale : public testing::TestWithParam<int> {
 protected:
  std::filesystem::path folder() const { return frames_folder(TOLMARIN_ASSETS_DIR, GetParam()); }
};

// Counting .jpg entries and then checking each expected name makes an extra, renamed or missing
// frame fail, while files of other types are ignored.
TEST_P(FrameFilesAtScale, AreExactlyTheTwentyFourFrames) {
  int jpegs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    if (entry.path().extension() == ".jpg") ++jpegs;
  }
  EXPECT_EQ(jpegs, kFrameCount);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    EXPECT_TRUE(std::filesystem::exists(folder() / frame_file_name(frame)))
        << folder() / frame_file_name(frame);
  }
}

TEST_P(FrameFilesAtScale, AreBaselineJfifWithTheStandardTables) {
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    // The trace adds the file name to every failure inside expect_frame_encoding, whose own
    // messages do not say which frame broke.
    SCOPED_TRACE(frame_file_name(frame));
    expect_frame_encoding(read_file(folder() / frame_file_name(frame)), GetParam());
  }
}

// scale_name names each run after its scale, such as 1x or 2x.
INSTANTIATE_TEST_SUITE_P(EveryScale, FrameFilesAtScale, testing::ValuesIn(kFrameScales),
                         scale_name);

// The high-density frames ship beside the frames the viewer shows; at the same quality they must
// stay within this budget, all 24 together.
constexpr std::uintmax_t kHighDensityFramesBudgetBytes = 2'500'000;

TEST(FrameFiles, AtHighDensityStayWithinTheirBudget) {
  const std::filesystem::path folder = frames_folder(TOLMARIN_ASSETS_DIR, kHighDensityFrameScale);
  std::uintmax_t total = 0;
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    // file_size throws for a missing frame, which fails the test instead of leaving the total too
    // small.
    total += std::filesystem::file_size(folder / frame_file_name(frame));
  }
  EXPECT_LE(total, kHighDensityFramesBudgetBytes);
}

}  // namespace
}  // namespace tolmarin::artwork
