// Renders all frames and writes them as frame01.jpg ... frame24.jpg, at every scale.
#pragma once

#include <filesystem>

namespace tolmarin::artwork {

// Where in the assets folder `assets` the frames drawn at `scale`, one of kFrameScales, go.
std::filesystem::path frames_folder(const std::filesystem::path& assets, int scale);

// Renders and encodes every frame at `scale` into its folder in `assets`, creating the folder.
void write_frames(const std::filesystem::path& assets, int scale);

}  // namespace tolmarin::artwork
