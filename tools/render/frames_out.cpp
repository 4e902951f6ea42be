// Renders all frames and writes them as frame01.jpg ... frame24.jpg.
#include "tools/render/frames_out.h"

#include <fstream>
#include <stdexcept>

#include "tools/render/draw.h"
#include "tools/render/jpeg_writer.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {

void write_frames(const std::filesystem::path& folder) {
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const std::vector<std::uint8_t> bytes = encode_jpeg(render_frame(frame));
    const std::filesystem::path path = folder / frame_file_name(frame);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace tolmarin::artwork
