// The viewer's connection to the Windows desktop, which is always there.
#include <SDL_syswm.h>

#include "surface/surface_geometry.h"
#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {

// SDL has one video driver for Windows.
void choose_video_driver() {}

std::string no_display_reason() {
  return std::string("no display can be reached: ") + SDL_GetError();
}

namespace {

// WM_DPICHANGED, which older SDK headers lack.
constexpr UINT kDpiChangedMessage = 0x02E0;

// Windows 10 1607 and later; looked up at run time, as Windows 7 and 8 lack it.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

double system_dots_per_inch() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return kDotsPerInchAtScaleOne;
  const int dots_per_inch = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dots_per_inch;
}

}  // namespace

double display_scale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto get_dpi_for_window =
      user32 == nullptr ? nullptr
                        : reinterpret_cast<GetDpiForWindowFunction>(
                              reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  if (get_dpi_for_window != nullptr && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_WINDOWS) {
    const UINT dots_per_inch = get_dpi_for_window(info.info.win.window);
    if (dots_per_inch != 0) return scale_for_dots_per_inch(dots_per_inch);
  }
  return scale_for_dots_per_inch(system_dots_per_inch());
}

// Sent when the window moves to a display of another scale, or the display's scale changes. SDL
// has moved the window to the suggested rectangle's corner by the time it reaches us; the size is
// ours to set, as SDL keeps the client's size in pixels.
std::optional<double> scale_change(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_WINDOWS) return std::nullopt;
  if (event.msg->msg.win.msg != kDpiChangedMessage) return std::nullopt;
  return scale_for_dots_per_inch(HIWORD(event.msg->msg.win.wParam));
}

// A desktop cannot go away under a running program, and SDL's calls report their own failures.
void end_process_on_display_failure(SDL_Window*) {}

// Only the thread that made a window can destroy it on Windows.
void check_window_not_destroyed(const SDL_SysWMEvent&) {}

}  // namespace tolmarin
