// The viewer under valgrind's memcheck for a short session: no invalid access and no definite
// leak of its own from start to Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/illustration.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/frame_watch.h"
#include "tests/support/viewer_process.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace tolmarin::e2e {
namespace {

// Memcheck runs the viewer some tens of times slower, decoding the frames most of all.
constexpr auto kWindowTimeout = std::chrono::seconds(60);
constexpr auto kRunningTimeout = std::chrono::seconds(60);
// Its leak search at exit takes a while too.
constexpr auto kExitTimeout = std::chrono::seconds(60);
constexpr int kMemcheckErrorStatus = 99;
// Over the picture, away from its corner, so that the speed stays moderate.
constexpr int kPointerX = 200;
constexpr int kPointerY = 150;

TEST(Memcheck, SessionFromStartToEscapeHasNoErrorsAndNoDefiniteLeaks) {
  const FrameMatcher matcher = FrameMatcher::from_assets(TOLMARIN_ASSETS_DIR);
  XServer server;
  XClient client(server.display_name());
  client.move_pointer_on_screen(client.screen_width() - 1, client.screen_height() - 1);
  ViewerProcess viewer(TOLMARIN_VIEWER_PATH, server.display_name(),
                       {TOLMARIN_VALGRIND_COMMAND, "--tool=memcheck", "--leak-check=full",
                        "--errors-for-leak-kinds=definite",
                        "--error-exitcode=" + std::to_string(kMemcheckErrorStatus),
                        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joined on purpose
                        "--suppressions=" TOLMARIN_VALGRIND_SUPPRESSIONS, "--num-callers=40"});
  const std::optional<WindowId> window =
      client.wait_for_window(viewer.pid(), kCaption, kWindowTimeout);
  ASSERT_TRUE(window.has_value()) << "no window; valgrind says: " << viewer.stderr_text();

  // Through every handler once: frames shown, motion, scrub mode on and off, keys.
  FrameWatch watch(client, *window, matcher, 0.0);
  const std::optional<int> first = watch.wait_for_frame(kRunningTimeout);
  ASSERT_TRUE(first.has_value()) << viewer.stderr_text();
  client.focus(*window);
  client.move_pointer_in(*window, kPointerX, kPointerY);
  client.click();
  client.move_pointer_in(*window, kPointerX, kPointerY + 40);
  ASSERT_TRUE(client.type_key("plus"));
  client.move_pointer_in(*window, kPointerX + 100, kPointerY);
  client.click();
  ASSERT_TRUE(watch.wait_for_slot_other_than(*first, kRunningTimeout).has_value())
      << viewer.stderr_text();

  ASSERT_TRUE(client.type_key("Escape"));
  const std::optional<ExitStatus> status = viewer.wait_for_exit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after Escape";
  const std::string report = viewer.stderr_text();
  EXPECT_TRUE(status->succeeded()) << status->describe() << "; valgrind says:\n" << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

}  // namespace
}  // namespace tolmarin::e2e
