// SDL's events turned into the controls' events, as one table of event sequences.
#include "ui/input_translation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tolmarin {
namespace {

SDL_Event text(const char* typed) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
  return event;
}

SDL_Event key_down(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event button(Uint32 type, int x, int y, int clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = x;
  event.button.y = y;
  return event;
}
SDL_Event press(int x, int y, int clicks = 1) {
  return button(SDL_MOUSEBUTTONDOWN, x, y, clicks);
}
SDL_Event release(int x, int y) {
  return button(SDL_MOUSEBUTTONUP, x, y);
}

SDL_Event motion(int x, int y, Uint32 held = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = held;
  return event;
}

SDL_Event window_event(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

SDL_Event quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

// The event pump runs here: the queued input is handed over.
struct Pump {};

using Arrival = std::variant<SDL_Event, WindowPoint, Pump>;

std::string describe(const InputEvent& event) {
  return std::visit(
      [](const auto& e) -> std::string {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, KeyPress>) {
          return e.character == kEscapeKey ? "key Escape" : std::string("key ") + e.character;
        } else if constexpr (std::is_same_v<Event, Click>) {
          return "click";
        } else if constexpr (std::is_same_v<Event, DoubleClick>) {
          return "double-click";
        } else if constexpr (std::is_same_v<Event, PointerMotion>) {
          char units[64];
          std::snprintf(units, sizeof units, "motion %g,%g", e.x, e.y);
          return units;
        } else {
          return "close";
        }
      },
      event);
}

struct Row {
  const char* what;
  double scale;
  bool native_releases;
  std::vector<Arrival> arrivals;  // a last pump follows them
  // What reaches the controls: input that cannot wait as it arrives, the rest at each pump.
  std::vector<std::string> delivered;
};

std::vector<std::string> run(const Row& row) {
  InputTranslation translation(row.native_releases);
  const SurfaceGeometry geometry(row.scale);
  std::vector<std::string> delivered;
  const auto pump = [&] {
    for (const InputEvent& event : translation.drain(geometry))
      delivered.push_back(describe(event));
  };
  for (const Arrival& arrival : row.arrivals) {
    if (const auto* event = std::get_if<SDL_Event>(&arrival)) {
      if (const auto urgent = translation.take_in(*event)) delivered.push_back(describe(*urgent));
    } else if (const auto* point = std::get_if<WindowPoint>(&arrival)) {
      translation.take_in_native_release(*point);
    } else {
      pump();
    }
  }
  pump();
  return delivered;
}

TEST(InputTranslation, DeliversWhatEachSequenceMeans) {
  const Row rows[] = {
      // Keys reach the controls as the text they type, so the keypad's act like the main ones.
      {"each bound character typed",
       1,
       false,
       {text("+"), text("-*/ ")},
       {"key +", "key -", "key *", "key /", "key  "}},
      {"a key down without its text is no key",
       1,
       false,
       {key_down(SDLK_PLUS), key_down(SDLK_KP_PLUS), key_down(SDLK_SPACE)},
       {}},
      {"the keypad's plus as the text it types",
       1,
       false,
       {key_down(SDLK_KP_PLUS), text("+")},
       {"key +"}},
      {"other characters, and bytes beyond ASCII",
       1,
       false,
       {text("a"), text("\xc3\xa9"), text("1")},
       {}},
      // Quitting cannot wait for the pump: it comes before input queued earlier.
      {"Escape overtakes queued keys",
       1,
       false,
       {text("+"), key_down(SDLK_ESCAPE)},
       {"key Escape", "key +"}},
      {"a request to quit", 1, false, {motion(129, 193), quit()}, {"close", "motion 128,96"}},
      {"the window closed", 1, false, {window_event(SDL_WINDOWEVENT_CLOSE)}, {"close"}},
      // Clicks and double-clicks.
      {"a click", 1, false, {press(100, 100), release(100, 100)}, {"click"}},
      {"the release after a double-click makes no click",
       1,
       false,
       {press(100, 100), release(100, 100), press(100, 100, 2), release(100, 100),
        press(100, 100, 3), release(100, 100)},
       {"click", "double-click", "click"}},
      {"a double-click across a pump",
       1,
       false,
       {press(50, 50), release(50, 50), press(50, 50, 2), Pump{}, release(50, 50)},
       {"click", "double-click"}},
      {"the right button",
       1,
       false,
       {button(SDL_MOUSEBUTTONDOWN, 9, 9, 1, SDL_BUTTON_RIGHT),
        button(SDL_MOUSEBUTTONUP, 9, 9, 1, SDL_BUTTON_RIGHT)},
       {}},
      // A release counts as a click only inside the window, whose size follows the scale.
      {"releases at the edges at scale 1",
       1,
       false,
       {release(511, 383), release(512, 100), release(100, 384), release(-1, 0), release(0, 0)},
       {"click", "click"}},
      {"releases at the edges at scale 1.5",
       1.5,
       false,
       {release(767, 575), release(768, 10), release(10, 576)},
       {"click"}},
      {"releases at the edges at scale 2",
       2,
       false,
       {release(1023, 767), release(1024, 10), release(10, 768)},
       {"click"}},
      // Where the window system saw a release, and not SDL's stale position for it.
      {"native releases replace SDL's",
       1,
       true,
       {press(100, 100), release(600, 500), WindowPoint{100, 100}},
       {"click"}},
      {"a native release outside the window",
       1,
       true,
       {release(100, 100), WindowPoint{-5, 10}},
       {}},
      {"a native release after a double-click",
       1,
       true,
       {press(100, 100, 2), release(100, 100), WindowPoint{100, 100}, WindowPoint{100, 100}},
       {"double-click", "click"}},
      // Pointer motion in user units: the interior's 508 x 764 pixels measure 512 x 384 units.
      {"motion at scale 1",
       1,
       false,
       {motion(129, 193), motion(2, 2), motion(0, 0)},
       {"motion 128,96", "motion 0,0", "motion -2.01575,-1.00524"}},
      {"motion at scale 2", 2, false, {motion(258, 386)}, {"motion 128,96"}},
      // SDL reports leaving as a motion to the edge nearest the exit, which sets no speed.
      {"the motion on leaving",
       1,
       false,
       {motion(129, 193), motion(511, 200), window_event(SDL_WINDOWEVENT_LEAVE)},
       {"motion 128,96"}},
      {"leaving with a button held keeps the motion",
       1,
       false,
       {motion(256, 384, SDL_BUTTON_LMASK), window_event(SDL_WINDOWEVENT_LEAVE)},
       {"motion 256,192"}},
      {"leaving after a click",
       1,
       false,
       {press(10, 10), release(10, 10), window_event(SDL_WINDOWEVENT_LEAVE)},
       {"click"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(run(row), row.delivered);
  }
}

}  // namespace
}  // namespace tolmarin
