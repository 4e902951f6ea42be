// The window system on Windows: the desktop is always there, and a window follows its display's
// scale as it moves.
#include "ui/window_system.h"

#include <SDL_syswm.h>
#include <windowsx.h>

#include "surface/surface_geometry.h"
#include "ui/sdl_handles.h"
#include "ui/target_platform.h"

namespace tolmarin {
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

struct WindowSystem::Native {
  SDL_Window* sdl_window = nullptr;
  HWND window = nullptr;  // null when SDL gave no handle
};

// A windowed program on Windows has no console, so the reason goes into a message box.
void show_error_notice(const std::string& line) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolmarin", line.c_str(), nullptr);
}

// A windowed program starts without standard streams, and its runtime's writes to them fail
// harmlessly; SDL has one video driver for Windows.
WindowSystem::WindowSystem() : native_(std::make_unique<Native>()) {}

WindowSystem::~WindowSystem() = default;

std::string WindowSystem::no_display_reason() const {
  return std::string("no display can be reached: ") + SDL_GetError();
}

// A desktop cannot go away under a running program, SDL's calls report their own failures, and
// only the thread that made a window can destroy it.
void WindowSystem::attach(SDL_Window* window) {
  native_->sdl_window = window;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS) {
    native_->window = info.info.win.window;
  }
}

// A move to a display of another scale, and where each left release happened.
bool WindowSystem::needs_native_events() const {
  return native_->window != nullptr;
}

NativeEvent WindowSystem::translate(const SDL_SysWMEvent& event) const {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_WINDOWS) return {};
  const auto& message = event.msg->msg.win;
  // Windows swaps the buttons for left-handed users before it names the message.
  NativeEvent native;
  if (message.msg == WM_LBUTTONUP) {
    native.left_release = WindowPoint{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
  }
  // Sent when the window moves to a display of another scale, or the display's scale changes.
  // SDL has moved the window to the suggested rectangle's corner by the time it reaches us; the
  // size is ours to set, as SDL keeps the client's size in pixels.
  if (message.msg == kDpiChangedMessage) {
    native.new_scale = scale_for_dots_per_inch(HIWORD(message.wParam));
  }
  return native;
}

double WindowSystem::display_scale() const {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto get_dpi_for_window =
      user32 == nullptr ? nullptr
                        : reinterpret_cast<GetDpiForWindowFunction>(
                              reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  if (get_dpi_for_window != nullptr && native_->window != nullptr) {
    const UINT dots_per_inch = get_dpi_for_window(native_->window);
    if (dots_per_inch != 0) return scale_for_dots_per_inch(dots_per_inch);
  }
  return scale_for_dots_per_inch(system_dots_per_inch());
}

// Windows places a new window itself when SDL asks for no position, and keeps a window without a
// sizing border at its size.
void WindowSystem::fix_size(int, int) {}

// SDL's text input gives each typed character, keypad ones included, as the keyboard layout types
// it.
void WindowSystem::start_typing() {
  SDL_StartTextInput();
}

// SDL copies the window surface to the screen itself.
void WindowSystem::present(const SDL_Surface&) {
  if (SDL_UpdateWindowSurface(native_->sdl_window) != 0) throw SdlError("cannot update the window");
}

// Windows has no termination signals; a request to end arrives as a window message.
bool WindowSystem::termination_requested() const {
  return false;
}

}  // namespace tolmarin
