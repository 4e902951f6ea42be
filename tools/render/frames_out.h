// Renders all frames and writes them as frame01.jpg ... frame24.jpg.
#pragma once

#include <filesystem>
#include <string>

namespace tolmarin::artwork {

// Renders and encodes every frame into `folder`, which must exist.
void write_frames(const std::filesystem::path& folder);

}  // namespace tolmarin::artwork
