// A long storm of random keys, pointer motions, clicks and drags: the viewer survives it, keeps
// its memory and still obeys afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "tests/e2e/viewer_test.h"
#include "tests/support/process_stats.h"

namespace tolmarin::e2e {
namespace {

// Fixed, so that a failure replays: change it here to try another storm.
constexpr std::uint32_t kStormSeed = 20240611;
constexpr int kStormActions = 5000;
constexpr int kMaxDragMotions = 3;
constexpr int kLivenessCheckActions = 250;
// Quicker than any hand, yet slow enough that the viewer's event pump takes the storm in many
// batches between ticks rather than in a few huge ones.
constexpr auto kActionSpacing = std::chrono::milliseconds(2);
// Wine takes in the X events that reach it together out of order: a press or release can come
// after a motion that followed it and land at that motion's position, where it may pair with
// another press into a double-click or miss the window. A pause after each lets Wine take it in
// alone, as it does with a hand's, which is never that quick.
constexpr auto kWineButtonSettleTime = std::chrono::milliseconds(10);
// SDL counts a press as the second of a double-click when it comes within 32 pixels of the one
// before (and within half a second); presses kept further apart than this never do, however
// the viewer's event pump batches them.
constexpr int kMinPressSpacingPixels = 64;
// Start-up decoding and first-use buffers are done by the baseline; growth beyond this over the
// storm would be a leak of the viewer's or a queue that never drains.
constexpr std::int64_t kRssGrowthLimitBytes = std::int64_t{4} * 1024 * 1024;
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer holds freed memory in quarantine, so resident memory says nothing about leaks
// there; LeakSanitizer checks them as the viewer exits instead.
constexpr bool kFreedMemoryIsKept = true;
#else
constexpr bool kFreedMemoryIsKept = false;
#endif
// After the storm the viewer may still be in a long wait the last drag set up far off the window.
constexpr auto kAfterStormTimeout = std::chrono::seconds(10);
// Motion in normal mode changes only the speed; in scrub mode it would stop the animation.
constexpr Point kSecondSlowPointer{kSlowPointer.x, kSlowPointer.y + 20};

// Every key but Escape: the command characters on both the main keys and the keypad, and keys
// that must change nothing.
constexpr std::array kStormKeys{
    "plus",        "minus",     "asterisk", "slash", "space", "KP_Add",  "KP_Subtract",
    "KP_Multiply", "KP_Divide", "a",        "Z",     "0",     "9",       "Return",
    "Tab",         "BackSpace", "period",   "Left",  "F1",    "Shift_L", "Control_L"};

class StormTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    if (HasFatalFailure()) return;
    const std::optional<WindowGeometry> g = client().geometry(window());
    ASSERT_TRUE(g.has_value());
    window_ = *g;
  }

  int random_in(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  // Anywhere on the screen, in the window's coordinates: mostly off the window.
  Point anywhere() {
    return {random_in(0, client().screen_width() - 1) - window_.root_x,
            random_in(0, client().screen_height() - 1) - window_.root_y};
  }
  bool inside_window(Point p) const {
    return p.x >= 0 && p.y >= 0 && p.x < window_.width && p.y < window_.height;
  }
  void move_to(Point p) {
    // SDL takes the pointer's position on entering the window from before it left, and a motion
    // inside corrects it; a hand always makes one, a jump does not. Without it, releases would
    // land where the pointer left and presses far apart could pair into a double-click.
    if (inside_window(p)) {
      const int step = p.x + 1 < window_.width ? 1 : -1;
      client().move_pointer_on_screen(window_.root_x + p.x + step, window_.root_y + p.y);
    }
    client().move_pointer_on_screen(window_.root_x + p.x, window_.root_y + p.y);
  }

  Point on_window() { return {random_in(0, window_.width - 1), random_in(0, window_.height - 1)}; }

  // A press on the window away from the last one, a drag that may roam the whole screen, and a
  // release back on the window. SDL sometimes lets go of the pointer while a held button is off
  // the window, and a release out there then never reaches the viewer, which would leave the
  // count of clicks unknown.
  void click_or_drag() {
    Point press{};
    do {
      press = on_window();
    } while (last_press_ && std::abs(press.x - last_press_->x) < kMinPressSpacingPixels &&
             std::abs(press.y - last_press_->y) < kMinPressSpacingPixels);
    const unsigned button = chance(0.8) ? 1 : static_cast<unsigned>(random_in(2, 3));
    move_to(press);
    press_button(button);
    const int drag_motions = random_in(0, kMaxDragMotions);
    for (int i = 0; i < drag_motions; ++i) move_to(anywhere());
    if (drag_motions > 0) move_to(on_window());
    release_button(button);
    if (button != 1) return;
    last_press_ = press;
    ++clicks_;
  }

  void press_button(unsigned button) {
    client().press_button(button);
    if (launch().under_wine()) std::this_thread::sleep_for(kWineButtonSettleTime);
  }
  void release_button(unsigned button) {
    client().release_button(button);
    if (launch().under_wine()) std::this_thread::sleep_for(kWineButtonSettleTime);
  }

  void storm() {
    std::cout << "storm seed " << kStormSeed << std::endl;
    RecordProperty("storm_seed", std::to_string(kStormSeed));
    random_.seed(kStormSeed);
    for (int i = 0; i < kStormActions; ++i) {
      if (i % kLivenessCheckActions == 0) {
        ASSERT_TRUE(session().viewer().running()) << "ended before action " << i << ": " << ended();
      }
      std::this_thread::sleep_for(kActionSpacing);
      const int kind = random_in(0, 9);
      if (kind < 4) {
        ASSERT_TRUE(client().type_key(kStormKeys[random_in(0, kStormKeys.size() - 1)]));
      } else if (kind < 8) {
        move_to(anywhere());
      } else {
        click_or_drag();
      }
    }
  }

  std::string ended() {
    const std::optional<ExitStatus> status =
        session().viewer().wait_for_exit(std::chrono::milliseconds(0));
    return (status ? status->describe() : std::string("still running")) +
           "; stderr: " + session().viewer().stderr_text();
  }

  // Leaves scrub mode off by making the number of clicks even.
  void end_scrub_mode() {
    if (clicks_ % 2 == 0) return;
    const Point far_from_last{last_press_->x < window_.width / 2 ? window_.width - 10 : 10,
                              last_press_->y < window_.height / 2 ? window_.height - 10 : 10};
    move_to(far_from_last);
    press_button(1);
    release_button(1);
    ++clicks_;
  }

 private:
  WindowGeometry window_;
  std::mt19937 random_;
  std::optional<Point> last_press_;
  int clicks_ = 0;
};

TEST_F(StormTest, ViewerStillRunsAndObeysAndKeepsItsMemoryAfterRandomInput) {
  client().focus(window());
  ASSERT_TRUE(wait_until_running().has_value());
  const pid_t pid = session().viewer().pid();
  const std::int64_t rss_before = resident_bytes(pid);

  storm();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session().viewer().running()) << "ended by the storm: " << ended();

  end_scrub_mode();
  move_to(kSlowPointer);
  ASSERT_TRUE(client().type_key("plus"));
  std::optional<int> shown = watch().wait_for_frame(kAfterStormTimeout);
  ASSERT_TRUE(shown.has_value());
  shown = watch().wait_for_slot_other_than(*shown, kAfterStormTimeout);
  ASSERT_TRUE(shown.has_value()) << "not running after the storm and a \"+\"";

  client().move_pointer_in(window(), kSecondSlowPointer.x, kSecondSlowPointer.y);
  for (int change = 0; change < 2; ++change) {
    shown = watch().wait_for_slot_other_than(*shown, kReactionTimeout);
    ASSERT_TRUE(shown.has_value()) << "motion stopped the animation: scrub mode is still on";
  }

  const std::int64_t rss_after = resident_bytes(pid);
  if (!kFreedMemoryIsKept) {
    EXPECT_LE(rss_after - rss_before, kRssGrowthLimitBytes)
        << "resident memory grew from " << rss_before << " to " << rss_after << " bytes";
  }

  ASSERT_TRUE(client().type_key("Escape"));
  const std::optional<ExitStatus> status = session().viewer().wait_for_exit(kReactionTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after Escape";
  EXPECT_TRUE(status->succeeded())
      << status->describe() << "; stderr: " << session().viewer().stderr_text();
}

}  // namespace
}  // namespace tolmarin::e2e
