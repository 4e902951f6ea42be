// The window system of a browser page: the page's canvas. The page loads the program built for
// its screen's density, and the program shows the frames it carries at their own size.
#include "ui/window_system.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <stdexcept>

#include "engine/key_bindings.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

// The page's canvas, as SDL's keyboard hint and the key callback name it.
constexpr const char* kCanvasSelector = "#canvas";

// The page shows the line where it says that the program has ended, which it now has.
EM_JS(void, tell_page_of_failure, (const char* line), {
  if (Module['onFailure']) Module['onFailure'](UTF8ToString(line));
});

// An opaque canvas also spares the browser blending it with the page. The view is made afresh
// each time: the heap it looks into is replaced when it grows.
EM_JS(int, put_on_canvas, (const void* pixels, int width, int height), {
  var canvas = Module['canvas'];
  var context = canvas && canvas.getContext('2d', {alpha : false});
  if (!context) return 0;
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0);
  return 1;
});

bool has_shortcut_modifier(const EmscriptenKeyboardEvent& event) {
  return event.ctrlKey || event.altKey || event.metaKey;
}

// Runs as the browser delivers the key; the event joins SDL's queue like any typed text. Taking
// the key keeps the browser from acting on it as well (space would scroll the page).
EM_BOOL type_bound_key(int, const EmscriptenKeyboardEvent* event, void* window) {
  const char* key = event->key;
  if (has_shortcut_modifier(*event) || std::strlen(key) != 1 || !is_bound_key(key[0])) {
    return EM_FALSE;
  }
  SDL_Event text{};
  text.text.type = SDL_TEXTINPUT;
  text.text.timestamp = SDL_GetTicks();
  text.text.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
  text.text.text[0] = key[0];
  SDL_PushEvent(&text);
  return EM_TRUE;
}

}  // namespace

struct WindowSystem::Native {
  SDL_Window* window = nullptr;
};

// A failure is said in the page: the console is where few users look.
void show_error_notice(const std::string& line) {
  tell_page_of_failure(line.c_str());
}

// A page's standard streams are the browser's console, always there, and it has no termination
// signals: closing its tab simply stops it.
WindowSystem::WindowSystem() : native_(std::make_unique<Native>()) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
  // Keys reach the program only while its canvas has the focus, not while the page's other
  // controls have it.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvasSelector);
}

// SDL has quit by now; the page may start a program again, which must not find our key callback
// still on the canvas.
WindowSystem::~WindowSystem() {
  emscripten_set_keydown_callback(kCanvasSelector, nullptr, EM_FALSE, nullptr);
}

std::string WindowSystem::no_display_reason() const {
  return "the page has no canvas to draw in (" + std::string(SDL_GetError()) + ")";
}

// A page cannot lose its canvas or have it destroyed by another program.
void WindowSystem::attach(SDL_Window* window) {
  native_->window = window;
}

// The browser reports each release where it happened, and the page has no other displays.
bool WindowSystem::needs_native_events() const {
  return false;
}

NativeEvent WindowSystem::translate(const SDL_SysWMEvent&) const {
  return {};
}

double WindowSystem::display_scale() const {
  return TOLMARIN_WEB_FRAME_SCALE;
}

// The page lays out its canvas; there is no window manager to tell.
void WindowSystem::fix_size(int, int) {}

// Keys are taken from the key-down event's own character: the browser types no text for some keys
// (Chromium's keypad plus, for one), so text events alone would miss them. SDL's own text comes
// from the browser's keypress events, which a taken key-down never raises; the keys it still
// types are none of ours.
void WindowSystem::start_typing() {
  SDL_StartTextInput();
  emscripten_set_keydown_callback(kCanvasSelector, native_->window, EM_FALSE, type_bound_key);
}

// The window surface straight onto the page's canvas. Every pixel of the surface is opaque already
// (ui/sdl_pixel_layout.h), so the canvas takes its bytes as they are: SDL's own update would first
// copy them and set each pixel's opacity in JavaScript, on every frame.
void WindowSystem::present(const SDL_Surface& surface) {
  // 32-bit surfaces have no padding between rows, so the rows follow each other as a canvas's do.
  if (surface.format->BytesPerPixel != 4 || surface.pitch != surface.w * 4) {
    throw std::runtime_error("the window surface is not laid out as a canvas");
  }
  if (!put_on_canvas(surface.pixels, surface.w, surface.h)) {
    throw std::runtime_error("cannot draw on the page's canvas");
  }
}

bool WindowSystem::termination_requested() const {
  return false;
}

}  // namespace tolmarin
