// Each key is timed from just before XTest sends it to the midpoint of the reads around the
// change it caused.
#include "bench/step_latency.h"

#include <random>
#include <stdexcept>
#include <thread>

#include "engine/illustration.h"

namespace tolmarin::bench {
namespace {

constexpr auto kStepTimeout = std::chrono::seconds(2);
constexpr int kSteadyPeriods = 3;
constexpr auto kSteadyTimeout = std::chrono::seconds(5);
constexpr const char* kStepKey = "asterisk";

}  // namespace

StepLatency measure_step_latency(e2e::XClient& client, FrameClock& clock,
                                 std::chrono::nanoseconds period, int steps) {
  // This first asterisk stops the running animation. Its result also shows whether the keymap can
  // type the key at all; the later presses rely on that.
  if (!client.type_key(kStepKey)) throw std::runtime_error("the keymap has no asterisk");
  // The picture counts as stopped once no change shows for three of the viewer's periods. `shown`
  // is the frame it stopped on, and each step is checked against it.
  std::optional<int> shown = clock.wait_until_steady(period * kSteadyPeriods, kSteadyTimeout);
  if (!shown) throw std::runtime_error("the animation did not stop");

  std::mt19937 random{std::random_device{}()};
  // The pause is uniform over 0 to `period` nanoseconds, so the keys fall at every phase of the
  // viewer's wait.
  std::uniform_int_distribution<long long> pause_ns(0, period.count());
  std::vector<double> latencies;
  StepLatency result;
  for (int i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(pause_ns(random)));
    // The time is taken before the key is sent, so the latency includes XTest's own sending.
    const Clock::time_point typed = Clock::now();
    client.type_key(kStepKey);
    const auto change =
        clock.wait_for([](std::optional<int> s) { return s.has_value(); }, kStepTimeout);
    if (!change) {
      // After a lost key `shown` stays as it was, so the next step is still expected one frame
      // past it.
      ++result.lost;
      continue;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(change->at - typed).count());
    // A step must land exactly one frame forwards, cyclically: from frame 23 the expected frame is
    // wrap_position(24) = 0.
    if (change->to != wrap_position(*shown + 1)) ++result.wrong_moves;
    shown = change->to;
  }
  result.latency_ms = summarize(latencies);
  return result;
}

}  // namespace tolmarin::bench
