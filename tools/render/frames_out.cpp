// Renders all frames and writes them as frame01.jpg ... frame24.jpg, at every scale.
#include "tools/render/frames_out.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/render/draw.h"
#include "tools/render/jpeg_writer.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {

// Maps a scale to its folder: scale 1 goes straight into `assets`, kHighDensityFrameScale into its
// subfolder, and any other scale throws invalid_argument.
std::filesystem::path frames_folder(const std::filesystem::path& assets, int scale) {
  if (scale == 1) return assets;
  if (scale == kHighDensityFrameScale) return assets / kHighDensityFramesFolder;
  throw std::invalid_argument("no folder for frames at scale " + std::to_string(scale));
}

void write_frames(const std::filesystem::path& assets, int scale) {
  const std::filesystem::path folder = frames_folder(assets, scale);
  std::filesystem::create_directories(folder);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const std::vector<std::uint8_t> bytes = encode_jpeg(render_frame(frame, scale));
    const std::filesystem::path path = folder / frame_file_name(frame);
    // Truncation replaces a frame file left by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check lets a failed final flush show in the stream state. A failure
    // throws while earlier frames stay written.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace tolmarin::artwork
