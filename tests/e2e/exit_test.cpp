// How the viewer ends: the ways to quit, a missing display and a server that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/viewer_test.h"
#include "tests/support/process_stats.h"

namespace tolmarin::e2e {
namespace {

// Bounds the viewer promises for failing without a display and for losing its server.
constexpr auto kNoDisplayLimit = std::chrono::milliseconds(1000);
constexpr auto kLostServerLimit = std::chrono::milliseconds(1000);
constexpr auto kWindowTimeout = std::chrono::seconds(15);

// Near the picture's far corner: about half a second a frame, so a request sent just after a
// frame change arrives long before the pump that will see it.
constexpr Point kLongFramePointer{500, 370};

// The frames are decoded by then, so the CPU the viewer uses is that of the running animation.
constexpr auto kStartUpSettle = std::chrono::seconds(1);
constexpr auto kRunningSpan = std::chrono::seconds(1);
// Losing the server may cost more than running, but not a busy loop: the CPU after the kill may
// be this many times the running rate, plus what exiting takes once (under LeakSanitizer, which
// scans the heap then, about 0.2 s).
constexpr double kCpuRateGenerosity = 4;
constexpr auto kExitCpuAllowance = std::chrono::milliseconds(500);

struct QuitWay {
  const char* name;
  std::function<void(XClient&, WindowId)> act;
};

void PrintTo(const QuitWay& row, std::ostream* out) {
  *out << row.name;
}

class QuitTest : public ViewerTest, public ::testing::WithParamInterface<QuitWay> {};

// Quitting happens inside the event pump, so the frame on screen when the request came is the
// last one the window ever shows.
TEST_P(QuitTest, EndsWithStatusZeroBeforeAnotherFrame) {
  // Once running, as the loop's start values override what input set during loading.
  std::optional<int> shown = wait_until_running();
  ASSERT_TRUE(shown.has_value());
  ASSERT_GT(pace_at(kLongFramePointer).frame_period, std::chrono::milliseconds(400));
  client().move_pointer_in(window(), kLongFramePointer.x, kLongFramePointer.y);
  // The second change since the motion starts a long frame.
  for (int change = 0; change < 2; ++change) {
    shown = watch().wait_for_slot_other_than(*shown, kReactionTimeout);
    ASSERT_TRUE(shown.has_value());
  }

  GetParam().act(client(), window());
  const std::vector<Sample> until_gone =
      watch().record([](const std::vector<Sample>&) { return false; }, kReactionTimeout);
  const std::optional<ExitStatus> status = session().viewer().wait_for_exit(kReactionTimeout);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->succeeded())
      << status->describe() << "; stderr: " << session().viewer().stderr_text();
  for (const Sample& sample : until_gone) {
    if (sample.slot) {
      EXPECT_EQ(*sample.slot, *shown) << "a frame was shown after the request";
    }
  }
}

void type_escape(XClient& client, WindowId window) {
  client.focus(window);
  ASSERT_TRUE(client.type_key("Escape"));
}

// Where the pointer rests, over the picture.
void double_click(XClient& client, WindowId) {
  client.click();
  client.click();
}

void close_from_window_manager(XClient& client, WindowId window) {
  const std::vector<std::string> protocols = client.wm_protocols(window);
  ASSERT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end())
      << "a window manager would kill the client instead of asking it to close";
  client.send_close_request(window);
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitTest,
                         ::testing::Values(QuitWay{"Escape", type_escape},
                                           QuitWay{"DoubleClick", double_click},
                                           QuitWay{"CloseRequest", close_from_window_manager}),
                         [](const auto& info) { return std::string(info.param.name); });

// The display messages and losing the server are the Linux program's: a Windows program never
// sees the X server, which is Wine's business.
constexpr const char* kLinuxOnly = "about the Linux program's own X11 connection";

// One line of our own and nothing else, saying which display was tried.
TEST(ViewerWithoutServerTest, FailsWithOneLineNamingTheDisplay) {
  if (test_launch().under_wine()) GTEST_SKIP() << kLinuxOnly;
  const std::string unused = unused_display_name();
  const struct {
    const char* what;
    std::string display;  // empty: DISPLAY unset
    std::string message;
  } rows[] = {
      {"no server", unused, "tolmarin: cannot open display \"" + unused + "\"\n"},
      {"DISPLAY unset", "", "tolmarin: no display to open: DISPLAY is not set\n"},
      // A terminal would act on the escape sequence if it came through raw.
      {"control characters in the name", "\x1b[31m" + unused + "\x7f",
       "tolmarin: cannot open display \"\\033[31m" + unused + "\\177\"\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ViewerProcess viewer(TOLMARIN_VIEWER_PATH, row.display);
    const std::optional<ExitStatus> status = viewer.wait_for_exit(kNoDisplayLimit);
    ASSERT_TRUE(status.has_value()) << "still running after " << kNoDisplayLimit.count() << " ms";
    EXPECT_TRUE(status->failed_cleanly()) << status->describe();
    EXPECT_EQ(viewer.stderr_text(), row.message);
  }
}

// What a launcher can do to the viewer's world while it runs, and the one line and status each
// ends with.
struct WorldFailure {
  const char* name;
  // Started with standard input, output and error closed, as some launchers and service
  // managers start programs.
  bool streams_closed;
  // Far from the picture's corner, a frame lasts about half a second, so the viewer makes no
  // request of the server for a while and must notice the failure from what the server sends.
  bool long_frames;
  // Done to the viewer's window or server once it runs.
  std::function<void(XServer&, std::optional<XClient>&, WindowId)> fail;
  std::string message;  // empty when the streams are closed and nothing can be read
};

void PrintTo(const WorldFailure& row, std::ostream* out) {
  *out << row.name;
}

class WorldFailureTest : public ::testing::TestWithParam<WorldFailure> {};

// The descriptor's target, or what readlink could not read.
std::string descriptor_target(pid_t pid, int fd) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
  return error ? "(closed)" : target.string();
}

TEST_P(WorldFailureTest, EndsWithOneLineAndStatusOne) {
  if (test_launch().under_wine()) GTEST_SKIP() << kLinuxOnly;
  const WorldFailure& row = GetParam();
  XServer server;
  std::optional<XClient> client(std::in_place, server.display_name());
  client->move_pointer_on_screen(client->screen_width() - 1, client->screen_height() - 1);
  std::vector<std::string> launcher;
  if (row.streams_closed) launcher = {"sh", "-c", "exec 0<&- 1>&- 2>&-; exec \"$0\""};
  ViewerProcess viewer(TOLMARIN_VIEWER_PATH, server.display_name(), launcher);
  const std::optional<WindowId> window =
      client->wait_for_window(viewer.pid(), kCaption, kWindowTimeout);
  ASSERT_TRUE(window.has_value());
  if (row.streams_closed) {
    // Else the X connection could take descriptor 2, and the error stream would go to the server.
    for (int fd = 0; fd <= 2; ++fd)
      EXPECT_EQ(descriptor_target(viewer.pid(), fd), "/dev/null") << fd;
  }
  if (row.long_frames) {
    client->move_pointer_in(*window, kLongFramePointer.x, kLongFramePointer.y);
    std::this_thread::sleep_for(kStartUpSettle);
  }

  row.fail(server, client, *window);
  const std::optional<ExitStatus> status = viewer.wait_for_exit(kLostServerLimit);
  ASSERT_TRUE(status.has_value()) << "still running " << kLostServerLimit.count() << " ms later";
  EXPECT_TRUE(status->failed_cleanly() && status->code == 1) << status->describe();
  EXPECT_EQ(viewer.stderr_text(), row.message);
}

void kill_server(XServer& server, std::optional<XClient>& client, WindowId) {
  // Xlib would end this test process too when the server goes.
  client.reset();
  server.kill_now();
}

void destroy_window(XServer&, std::optional<XClient>& client, WindowId window) {
  client->destroy(window);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WorldFailureTest,
    ::testing::Values(WorldFailure{"ServerDiesWithStreamsClosed", true, false, kill_server, ""},
                      WorldFailure{"WindowDestroyed", false, false, destroy_window,
                                   "tolmarin: the window was destroyed\n"},
                      WorldFailure{"WindowDestroyedDuringALongFrame", false, true, destroy_window,
                                   "tolmarin: the window was destroyed\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerWithoutServerTest, FailsWithMessageAndNoBusyLoopWhenTheServerDies) {
  if (test_launch().under_wine()) GTEST_SKIP() << kLinuxOnly;
  using Clock = std::chrono::steady_clock;
  XServer server;
  std::optional<XClient> client(std::in_place, server.display_name());
  client->move_pointer_on_screen(client->screen_width() - 1, client->screen_height() - 1);
  ViewerProcess viewer(TOLMARIN_VIEWER_PATH, server.display_name());
  ASSERT_TRUE(client->wait_for_window(viewer.pid(), kCaption, kWindowTimeout).has_value());
  // Xlib would end this test process too when the server goes.
  client.reset();

  std::this_thread::sleep_for(kStartUpSettle);
  const std::chrono::nanoseconds cpu_at_start = cpu_time(viewer.pid()).ticked;
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(kRunningSpan);
  const std::chrono::nanoseconds cpu_at_kill = cpu_time(viewer.pid()).ticked;
  const Clock::time_point killed = Clock::now();

  server.kill_now();
  ASSERT_TRUE(wait_for_end_unreaped(viewer.pid(), kLostServerLimit))
      << "still running " << kLostServerLimit.count() << " ms after the server died";
  const std::chrono::nanoseconds cpu_at_end = cpu_time(viewer.pid()).ticked;
  const Clock::time_point ended = Clock::now();
  const std::optional<ExitStatus> status = viewer.wait_for_exit(std::chrono::milliseconds(0));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->failed_cleanly()) << status->describe();
  EXPECT_EQ(viewer.stderr_text(),
            "tolmarin: lost the connection to display \"" + server.display_name() + "\"\n");

  const double running_rate = std::chrono::duration<double>(cpu_at_kill - cpu_at_start) /
                              std::chrono::duration<double>(killed - start);
  const std::chrono::duration<double> allowed =
      std::chrono::duration<double>(ended - killed) * running_rate * kCpuRateGenerosity +
      kExitCpuAllowance;
  const std::chrono::duration<double> used = cpu_at_end - cpu_at_kill;
  EXPECT_LE(used.count(), allowed.count())
      << "CPU seconds after the kill, against " << running_rate << " CPU seconds a second while"
      << " running; stderr: " << viewer.stderr_text();
}

}  // namespace
}  // namespace tolmarin::e2e
