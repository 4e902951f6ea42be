// SDL's input events turned into the controls' events.
#include "ui/input_translation.h"

#include "engine/key_bindings.h"

namespace tolmarin {
namespace {

bool is_quit_request(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool is_escape(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
}

// What the event pump hands to the input handlers; keys arrive as the text they type, so that the
// keypad's + - * / act like the main keys and a layout's own placement of them is honoured.
bool is_playback_input(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      return true;
    default:
      return false;
  }
}

bool is_left_release(const SDL_Event& event) {
  return event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
}

// SDL reports the pointer leaving the window as a motion, with no button held, to the edge pixel
// nearest the exit, just before the leave event.
bool is_motion_to_the_exit(const SDL_Event& event) {
  return event.type == SDL_MOUSEMOTION && event.motion.state == 0;
}

bool inside_client(const SurfaceGeometry& geometry, int x, int y) {
  return x >= 0 && y >= 0 && x < geometry.client_width() && y < geometry.client_height();
}

}  // namespace

std::optional<InputEvent> InputTranslation::take_in(const SDL_Event& event) {
  if (is_quit_request(event)) return CloseRequest{};
  if (is_escape(event)) return KeyPress{kEscapeKey};
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
    // The pointer is no longer over the picture, so that motion sets no speed.
    if (!queued_.empty() && is_motion_to_the_exit(queued_.back())) queued_.pop_back();
  } else if (native_releases_ && is_left_release(event)) {
    // The window system's own release, just before or after this one, says where it happened.
  } else if (is_playback_input(event)) {
    queued_.push_back(event);
  }
  return std::nullopt;
}

void InputTranslation::take_in_native_release(WindowPoint point) {
  SDL_Event release{};
  release.type = SDL_MOUSEBUTTONUP;
  release.button.button = SDL_BUTTON_LEFT;
  release.button.state = SDL_RELEASED;
  release.button.x = point.x;
  release.button.y = point.y;
  queued_.push_back(release);
}

std::vector<InputEvent> InputTranslation::drain(const SurfaceGeometry& geometry) {
  std::vector<InputEvent> out;
  for (const SDL_Event& event : queued_) translate(event, geometry, out);
  queued_.clear();
  return out;
}

void InputTranslation::translate(const SDL_Event& event, const SurfaceGeometry& geometry,
                                 std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      // Every byte of a character beyond ASCII is above 0x7F, so none is taken for a bound key.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        if (is_bound_key(*c)) out.emplace_back(KeyPress{*c});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL counts the clicks as it takes the presses in, which the wait does as they arrive.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks % 2 == 0) {
        release_ends_double_click_ = true;
        out.emplace_back(DoubleClick{});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (release_ends_double_click_) {
        release_ends_double_click_ = false;
      } else if (inside_client(geometry, event.button.x, event.button.y)) {
        out.emplace_back(Click{});
      }
      break;
    case SDL_MOUSEMOTION: {
      // While a button is held SDL captures the pointer, so this also runs outside the window.
      const UserPoint p = geometry.to_user_units(event.motion.x, event.motion.y);
      out.emplace_back(PointerMotion{p.x, p.y});
      break;
    }
    default:
      break;
  }
}

}  // namespace tolmarin
