// Decodes a JPEG file to RGB with libjpeg's default settings, through TurboJPEG.
#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/rgb_image.h"

namespace tolmarin::e2e {

// Throws std::runtime_error if the file cannot be read or decoded.
RgbImage decode_jpeg_file(const std::filesystem::path& path);

// frame01.jpg ... frame24.jpg from `folder`; slot i is frame i + 1. Throws std::runtime_error.
std::vector<RgbImage> decode_frame_files(const std::filesystem::path& folder);

}  // namespace tolmarin::e2e
