// The benchmark: starts the viewer on an Xvfb of its own, watches it through the X server and
// /proc, and prints each figure beside its target.
#include <chrono>
#include <cstdio>
#include <exception>

#include "bench/frame_clock.h"
#include "bench/long_wait.h"
#include "bench/machine.h"
#include "bench/report.h"
#include "bench/session.h"
#include "tests/support/frame_matcher.h"

namespace {

constexpr int kStarts = 10;
// About the shortest frame period a count sets at its own pace, where a late wake-up weighs most.
constexpr auto kSleepAhead = std::chrono::milliseconds(20);

void print_machine(const char* command) {
  const tolmarin::bench::Machine m = tolmarin::bench::describe_machine();
  std::printf("machine: %s, %u cores, %s\n", m.cpu_model.c_str(), m.cores, m.kernel.c_str());
  std::printf("X server: %s\n", m.x_server.c_str());
  std::printf("command: %s\nviewer: %s\n", command, TOLMARIN_VIEWER_PATH);
  std::printf("load average at start: %s\n\n", tolmarin::bench::load_average().c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int, char** argv) {
  using namespace tolmarin::bench;
  try {
    print_machine(argv[0]);
    const auto frames = tolmarin::e2e::FrameMatcher::from_assets(TOLMARIN_ASSETS_DIR);
    const FrameStrip strip(frames);
    std::printf("probe row: frame row %d, frames at least %.1f apart per colour sample\n\n",
                strip.row(), strip.separation());

    Figures figures;
    figures.starts = measure_start_times(TOLMARIN_VIEWER_PATH, strip, kStarts);
    figures.session = run_session(TOLMARIN_VIEWER_PATH, strip);
    figures.long_waits = run_long_waits(TOLMARIN_VIEWER_PATH, strip);
    figures.sleep_ahead = kSleepAhead;
    figures.sleep_late_ms = sleep_lateness_ms(kSleepAhead);

    print_table(table_rows(figures));
    std::printf("\nresident memory at the end, by what holds it:\n");
    print_table(memory_rows(figures.session), {"held by", "resident", "mappings"});
    std::printf("\nload average at end: %s\n", load_average().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolmarin_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
