// Keys in a browser, taken from the key-down event's own character: the browser types no text for
// some keys (Chromium's keypad plus, for one), so text events alone would miss them.
#include <emscripten/html5.h>

#include <cstring>

#include "engine/key_bindings.h"
#include "ui/target_platform.h"
#include "ui/typing.h"

namespace tolmarin {
namespace {

// Where the page's canvas takes its keys, as SDL's hint names it (ui/display_connection_web.cpp).
constexpr const char* kCanvasSelector = "#canvas";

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

void start_typing(SDL_Window* window) {
  // SDL's own text comes from the browser's keypress events, which a taken key-down never
  // raises; the keys it still types are none of ours.
  SDL_StartTextInput();
  emscripten_set_keydown_callback(kCanvasSelector, window, EM_FALSE, type_bound_key);
}

}  // namespace tolmarin
