// Renders all frames and writes them as frame01.jpg ... frame24.jpg.
#pragma once

#include <filesystem>
#include <string>

namespace tolmarin::artwork {

// "frame01.jpg" for holder number 1, and so on.
std::string frame_file_name(int frame);

// Renders and encodes every frame into `folder`, which must exist.
void write_frames(const std::filesystem::path& folder);

}  // namespace tolmarin::artwork
