// Decodes a JPEG file to RGB with libjpeg's default settings.
#pragma once

#include <filesystem>

#include "tests/support/rgb_image.h"

namespace tolmarin::e2e {

// Throws std::runtime_error if the file cannot be read or decoded.
RgbImage decode_jpeg_file(const std::filesystem::path& path);

}  // namespace tolmarin::e2e
