// The benchmark: starts the viewer on an Xvfb of its own, watches it through the X server and
// /proc, and prints each figure beside its target.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/frame_clock.h"
#include "bench/long_wait.h"
#include "bench/machine.h"
#include "bench/report.h"
#include "bench/session.h"
#include "engine/illustration.h"
#include "surface/surface_geometry.h"
#include "tests/support/jpeg_file.h"

namespace {

constexpr int kStarts = 10;
// Besides scale 1, the benchmark runs the viewer at the scale a set of frames is drawn for.
constexpr int kScaledDesktop = tolmarin::kHighDensityFrameScale;
// About the shortest frame period a count sets at its own pace, where a late wake-up weighs most.
constexpr auto kSleepAhead = std::chrono::milliseconds(20);

void print_machine(const char* command) {
  const tolmarin::bench::Machine m = tolmarin::bench::describe_machine();
  std::printf("machine: %s, %u cores, %s\n", m.cpu_model.c_str(), m.cores, m.kernel.c_str());
  std::printf("X server: %s\n", m.x_server.c_str());
  // Relative to where it runs: a figure's page names no folder of the machine it was taken on.
  const std::filesystem::path viewer = std::filesystem::path(TOLMARIN_VIEWER_PATH)
                                           .lexically_relative(std::filesystem::current_path());
  std::printf("command: %s\nviewer: %s\n", command, viewer.c_str());
  std::printf("load average at start: %s\n\n", tolmarin::bench::load_average().c_str());
  std::fflush(stdout);
}

// The frames the viewer shows unscaled on a desktop at `scale`, as the assets hold them.
tolmarin::bench::FrameStrip strip_at(int scale) {
  std::filesystem::path folder = TOLMARIN_ASSETS_DIR;
  if (scale == tolmarin::kHighDensityFrameScale) folder /= tolmarin::kHighDensityFramesFolder;
  return {tolmarin::e2e::decode_frame_files(folder), tolmarin::SurfaceGeometry(scale)};
}

void print_probe_row(const std::string& what, const tolmarin::bench::FrameStrip& strip) {
  std::printf("%s: frame row %d, frames at least %.1f apart per colour sample\n", what.c_str(),
              strip.row(), strip.separation());
}

}  // namespace

int main(int, char** argv) {
  using namespace tolmarin::bench;
  try {
    print_machine(argv[0]);
    const FrameStrip strip = strip_at(1);
    const FrameStrip scaled_strip = strip_at(kScaledDesktop);
    print_probe_row("probe row", strip);
    print_probe_row("probe row at scale " + std::to_string(kScaledDesktop), scaled_strip);
    std::printf("\n");

    Figures figures;
    figures.starts = measure_start_times(TOLMARIN_VIEWER_PATH, strip, kStarts);
    // Straight after scale 1's, so that the machine's load weighs alike on the two.
    figures.scale = kScaledDesktop;
    figures.scaled_starts = measure_start_times(TOLMARIN_VIEWER_PATH, scaled_strip, kStarts);
    figures.session = run_session(TOLMARIN_VIEWER_PATH, strip);
    figures.scaled = run_scaled_session(TOLMARIN_VIEWER_PATH, scaled_strip);
    figures.long_waits = run_long_waits(TOLMARIN_VIEWER_PATH, strip);
    figures.sleep_ahead = kSleepAhead;
    figures.sleep_late_ms = sleep_lateness_ms(kSleepAhead);

    print_table(table_rows(figures));
    const Headers memory_headers{"held by", "resident", "mappings"};
    std::printf("\nresident memory at the end, by what holds it:\n");
    print_table(memory_rows(figures.session.shares), memory_headers);
    std::printf("\nresident memory at scale %d after its CPU reading, by what holds it:\n",
                kScaledDesktop);
    print_table(memory_rows(figures.scaled.shares), memory_headers);
    std::printf("\nload average at end: %s\n", load_average().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolmarin_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
