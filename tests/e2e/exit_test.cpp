// How the viewer ends: the ways to quit, a missing display and a server that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/viewer_test.h"

namespace tolmarin::e2e {
namespace {

// Bounds the viewer promises for failing without a display and for losing its server.
constexpr auto kNoDisplayLimit = std::chrono::milliseconds(1000);
constexpr auto kLostServerLimit = std::chrono::milliseconds(2000);
constexpr auto kWindowTimeout = std::chrono::seconds(15);

struct QuitWay {
  const char* name;
  std::function<void(XClient&, WindowId)> act;
};

void PrintTo(const QuitWay& row, std::ostream* out) {
  *out << row.name;
}

class QuitTest : public ViewerTest, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuitTest, EndsWithStatusZero) {
  ASSERT_TRUE(wait_until_running().has_value());
  GetParam().act(client(), window());
  const std::optional<ExitStatus> status = session().viewer().wait_for_exit(kReactionTimeout);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->succeeded())
      << status->describe() << "; stderr: " << session().viewer().stderr_text();
}

void type_escape(XClient& client, WindowId window) {
  client.focus(window);
  ASSERT_TRUE(client.type_key("Escape"));
}

void double_click(XClient& client, WindowId window) {
  client.move_pointer_in(window, 256, 100);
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

TEST(ViewerWithoutServerTest, FailsWithMessageWhenThereIsNoDisplay) {
  ViewerProcess viewer(TOLMARIN_VIEWER_PATH, unused_display_name());
  const std::optional<ExitStatus> status = viewer.wait_for_exit(kNoDisplayLimit);
  ASSERT_TRUE(status.has_value()) << "still running after " << kNoDisplayLimit.count() << " ms";
  EXPECT_TRUE(status->failed_cleanly()) << status->describe();
  EXPECT_FALSE(viewer.stderr_text().empty());
}

TEST(ViewerWithoutServerTest, FailsWithMessageWhenTheServerDies) {
  XServer server;
  std::optional<XClient> client(std::in_place, server.display_name());
  client->move_pointer_on_screen(client->screen_width() - 1, client->screen_height() - 1);
  ViewerProcess viewer(TOLMARIN_VIEWER_PATH, server.display_name());
  ASSERT_TRUE(client->wait_for_window(viewer.pid(), kCaption, kWindowTimeout).has_value());
  // Xlib would end this test process too when the server goes.
  client.reset();

  server.kill_now();
  const std::optional<ExitStatus> status = viewer.wait_for_exit(kLostServerLimit);
  ASSERT_TRUE(status.has_value()) << "still running " << kLostServerLimit.count()
                                  << " ms after the server died";
  EXPECT_TRUE(status->failed_cleanly()) << status->describe();
  EXPECT_FALSE(viewer.stderr_text().empty());
}

}  // namespace
}  // namespace tolmarin::e2e
