// tolmarin_render: draws the 24 animation frames, at every scale, and the icon from the kinematic
// model.
#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/render/draw.h"
#include "tools/render/frames_out.h"
#include "tools/render/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolmarin_render OUTPUT_FOLDER\n";
    // A wrong argument count exits with status 2, apart from status 1, which means rendering
    // failed.
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    // Creates any missing parent folders and does nothing if the folder already exists, so reruns
    // into the same folder work.
    std::filesystem::create_directories(folder);
    for (int scale : tolmarin::artwork::kFrameScales)
      tolmarin::artwork::write_frames(folder, scale);
    std::filesystem::create_directories(folder / "icon");
    tolmarin::artwork::write_icons(folder / "icon");
  } catch (const std::exception& e) {
    // Any standard exception from the folder creation or the writers ends the run with this one
    // line.
    std::cerr << "tolmarin_render: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
