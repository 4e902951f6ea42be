// A separable resampler: one pass across, one down, each through a table of weights.
#include "frames/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tolmarin {
namespace {

// The source pixels one target pixel is made of, and how much each counts; weights sum to 1.
struct Taps {
  // The index of the first source pixel. `weights[k]` applies to source pixel first + k, so the
  // taps always cover a run of consecutive pixels.
  int first = 0;
  std::vector<float> weights;
};

// Target pixel i covers source interval [i * ratio, (i + 1) * ratio).
std::vector<Taps> area_taps(int source_size, int target_size) {
  // Example, source 4 shrinking to target 3: ratio is 4/3, and target pixel 1 covers [1.333,
  // 2.667). Source pixels 1 and 2 each overlap by 0.667, so each weight is 0.667 / 1.333 = 0.5.
  const double ratio = static_cast<double>(source_size) / target_size;
  std::vector<Taps> taps(target_size);
  for (int i = 0; i < target_size; ++i) {
    const double begin = i * ratio;
    // The interval end is clamped to the source size, so the last target pixel never takes a tap
    // past the final source pixel.
    const double end = std::min((i + 1) * ratio, static_cast<double>(source_size));
    Taps& t = taps[i];
    t.first = static_cast<int>(std::floor(begin));
    // Only source pixels starting before `end` are visited, so a pixel that starts exactly at the
    // interval's end gets no zero-weight tap.
    for (int s = t.first; s < end; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      t.weights.push_back(static_cast<float>(overlap / (end - begin)));
    }
  }
  return taps;
}

// Target pixel centres mapped onto the source, between its two nearest pixel centres.
std::vector<Taps> bilinear_taps(int source_size, int target_size) {
  // Example, source 2 growing to target 4: ratio is 0.5. Target 1's centre maps to 0.25, giving
  // weights 0.75 and 0.25 on pixels 0 and 1. Target 3's centre maps to 1.25, which is clamped to
  // 1, giving weights 0 and 1.
  const double ratio = static_cast<double>(source_size) / target_size;
  std::vector<Taps> taps(target_size);
  for (int i = 0; i < target_size; ++i) {
    const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, source_size - 1.0);
    // `left` is capped at source_size - 2, so left + 1 always exists. At the last source centre
    // this puts the whole weight on the right tap. It needs at least two source pixels, which
    // `taps_for` guarantees.
    const int left = std::min(static_cast<int>(std::floor(centre)), source_size - 2);
    const auto right_weight = static_cast<float>(centre - left);
    taps[i] = {left, {1.0f - right_weight, right_weight}};
  }
  return taps;
}

std::vector<Taps> identity_taps(int size) {
  std::vector<Taps> taps(size);
  for (int i = 0; i < size; ++i) taps[i] = {i, {1.0f}};
  return taps;
}

// A one-pixel source cannot feed `bilinear_taps`, so its single pixel is repeated into every
// target pixel. Equal sizes copy pixels one to one. Otherwise a shrinking axis uses area taps and
// a growing axis uses bilinear taps.
std::vector<Taps> taps_for(int source_size, int target_size) {
  if (source_size == target_size || source_size == 1) {
    return source_size == 1 ? std::vector<Taps>(target_size, Taps{0, {1.0f}})
                            : identity_taps(source_size);
  }
  return target_size < source_size ? area_taps(source_size, target_size)
                                   : bilinear_taps(source_size, target_size);
}

// Values are rounded to the nearest integer and then clamped, because float weights that sum to
// slightly more than 1 can push a 255 channel just past 255.
std::uint8_t to_byte(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// Taps are built once per axis and shared by every row and column. The intermediate float buffer
// is the target width by the source height.
Picture resample(const Picture& source, int width, int height) {
  const std::vector<Taps> across = taps_for(source.width, width);
  const std::vector<Taps> down = taps_for(source.height, height);
  constexpr std::size_t kChannels = kBytesPerPixel;

  // Across first, into floats, so the second pass rounds only once.
  std::vector<float> rows(static_cast<std::size_t>(width) * source.height * kChannels);
  for (int y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.row(y);
    float* out = rows.data() + static_cast<std::size_t>(y) * width * kChannels;
    for (int x = 0; x < width; ++x) {
      const Taps& t = across[x];
      for (std::size_t c = 0; c < kChannels; ++c) {
        float sum = 0;
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          // This reads channel c of source pixel first + k in row y. Each channel, including the
          // fourth byte, is weighted the same way.
          sum += t.weights[k] * in[(t.first + k) * kChannels + c];
        }
        out[x * kChannels + c] = sum;
      }
    }
  }

  // The aggregate fields follow `Picture`'s declaration order: width, height, layout, then the
  // pixel vector.
  Picture target{width, height, source.layout, {}};
  target.pixels.resize(target.pitch_bytes() * static_cast<std::size_t>(height));
  const std::size_t row_floats = static_cast<std::size_t>(width) * kChannels;
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[y];
    std::uint8_t* out = target.pixels.data() + target.pitch_bytes() * y;
    for (std::size_t i = 0; i < row_floats; ++i) {
      float sum = 0;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        // The taps pick whole rows of the float buffer, and `i` is the same float offset within
        // each of those rows.
        sum += t.weights[k] * rows[(t.first + k) * row_floats + i];
      }
      out[i] = to_byte(sum);
    }
  }
  return target;
}

}  // namespace tolmarin
