// Sampling the window in a loop, with a short pause so the viewer and Xvfb keep their CPU.
#include "tests/support/frame_watch.h"

#include <iterator>
#include <sstream>
#include <thread>

#include "engine/illustration.h"

namespace tolmarin::e2e {
namespace {

constexpr auto kSamplePause = std::chrono::milliseconds(5);

}  // namespace

// A forward distance above half the cycle becomes a backward one. With 24 frames, a forward
// distance of 21 gives -3, while exactly 12 stays +12.
int cyclic_delta(int from, int to) {
  const int forward = wrap_position(to - from);
  return forward > kFrameCount / 2 ? forward - kFrameCount : forward;
}

// Unmatched samples are skipped without resetting previous, so slots 3, none, 5 give the single
// step 3->5.
std::vector<SlotStep> slot_steps(const std::vector<Sample>& samples) {
  std::vector<SlotStep> steps;
  std::optional<int> previous;
  for (const Sample& s : samples) {
    if (!s.slot) continue;
    if (previous && *previous != *s.slot) {
      steps.push_back(
          {.from = *previous, .to = *s.slot, .delta = cyclic_delta(*previous, *s.slot)});
    }
    previous = s.slot;
  }
  return steps;
}

std::string describe(const std::vector<SlotStep>& steps) {
  std::ostringstream out;
  for (const SlotStep& s : steps) out << s.from << "->" << s.to << " ";
  return out.str();
}

std::optional<int> last_slot(const std::vector<Sample>& samples) {
  if (samples.empty()) return std::nullopt;
  // This is the newest sample's slot, which is empty when that sample did not match, even if
  // earlier samples did.
  return samples.back().slot;
}

// Walks back from the newest sample until a sample with another slot or no slot ends the run. Hold
// is measured from when the oldest sample of the run was requested to when the newest was
// received.
bool ends_steady(const std::vector<Sample>& samples, Clock::duration hold) {
  if (samples.empty() || !samples.back().slot) return false;
  const int slot = *samples.back().slot;
  for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
    if (it->slot != slot) return false;
    if (samples.back().received - it->requested >= hold) return true;
  }
  return false;
}

// Walks back past samples that show the final slot or no slot, and stops at the first sample with
// a different slot; the result starts there. For slots 3, 3, 4, none, 4 it returns 3, 4, none, 4.
// With no change, every sample is returned.
std::vector<Sample> since_last_change(const std::vector<Sample>& samples) {
  std::optional<int> final_slot;
  auto start = samples.rbegin();
  for (; start != samples.rend(); ++start) {
    if (!start->slot) continue;
    if (!final_slot) final_slot = start->slot;
    if (start->slot != final_slot) break;
  }
  if (start == samples.rend()) return samples;
  return {std::next(start).base(), samples.end()};
}

FrameWatch::FrameWatch(XClient& client, WindowId window, const FrameMatcher& matcher,
                       double max_distance)
    : client_(client), window_(window), matcher_(matcher), max_distance_(max_distance) {}

std::optional<Sample> FrameWatch::sample() {
  Sample s;
  // requested and received bracket the grab, so timing checks can allow for how long the grab
  // took.
  s.requested = Clock::now();
  const std::optional<RgbImage> image = client_.grab(window_);
  s.received = Clock::now();
  if (!image) return std::nullopt;
  // The frame after the last one seen is the likeliest.
  s.match = matcher_.match(*image, last_match_slot_ + 1);
  last_match_slot_ = s.match.slot;
  if (s.match.distance <= max_distance_) s.slot = s.match.slot;
  return s;
}

std::vector<Sample> FrameWatch::record(const Done& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  std::vector<Sample> samples;
  while (Clock::now() < deadline) {
    std::optional<Sample> s = sample();
    // A failed grab ends the recording early, and the samples taken so far are still returned.
    if (!s) break;
    samples.push_back(*s);
    if (done(samples)) break;
    std::this_thread::sleep_for(kSamplePause);
  }
  return samples;
}

std::vector<Sample> FrameWatch::record_for(Clock::duration duration) {
  return record([](const std::vector<Sample>&) { return false; }, duration);
}

std::optional<int> FrameWatch::wait_for_frame(Clock::duration timeout) {
  // The predicate reads back() safely because record pushes a sample before calling it.
  return last_slot(record([](const auto& s) { return s.back().slot.has_value(); }, timeout));
}

std::optional<int> FrameWatch::wait_for_slot_other_than(int slot, Clock::duration timeout) {
  const std::optional<int> last = last_slot(
      record([slot](const auto& s) { return s.back().slot.has_value() && *s.back().slot != slot; },
             timeout));
  // A timeout can end the recording on the old slot, which is then reported as nothing, the same
  // as an unmatched last sample.
  if (last == slot) return std::nullopt;
  return last;
}

std::optional<int> FrameWatch::wait_until_steady(Clock::duration hold, Clock::duration timeout) {
  const std::vector<Sample> samples =
      record([hold](const auto& s) { return ends_steady(s, hold); }, timeout);
  // record also stops on timeout or when the window is lost, so steadiness is checked again on
  // what was recorded.
  if (!ends_steady(samples, hold)) return std::nullopt;
  return last_slot(samples);
}

}  // namespace tolmarin::e2e
