// SDL's own event wait, when the platform's cannot be had.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "ui/desktop/event_wait.h"

namespace tolmarin {
namespace {

// SDL's wait counts whole milliseconds; the rest of the way is slept.
constexpr auto kSdlWaitGranularity = std::chrono::milliseconds(1);

}  // namespace

void wait_with_sdl(Clock::time_point deadline) {
  const auto remaining = deadline - Clock::now();
  if (remaining <= Clock::duration::zero()) return;
  if (remaining < 2 * kSdlWaitGranularity) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  const auto whole_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(remaining) - kSdlWaitGranularity;
  const auto timeout_ms =
      static_cast<int>(std::min<std::chrono::milliseconds::rep>(whole_ms.count(), INT32_MAX));
  SDL_WaitEventTimeout(nullptr, timeout_ms);
}

}  // namespace tolmarin
