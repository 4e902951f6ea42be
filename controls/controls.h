// The input handlers: what keys, clicks and pointer motion do to the playback state.
#pragma once

#include <array>

#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

constexpr char16_t kEscapeCode = 27;
constexpr float kSpeedFactor = 70.0f;
constexpr int kScrubDelayCount = 50000;

struct KeyBinding {
  char16_t character;
  int command;
};

// Compared in this order; a character matches at most one row.
constexpr std::array<KeyBinding, 5> kKeyBindings{{
    {u'-', command::kRunBackwards},
    {u'+', command::kRunForwards},
    {u'/', command::kStopOrStepBack},
    {u'*', command::kStopOrStepForward},
    {u' ', command::kStopOrStepForward},
}};

// The run state a click saves on entering scrub mode and the next click puts back.
struct SavedRun {
  int command = 0;            // n1
  bool forward_run = false;   // mm1
  bool backward_run = false;  // m1
};

// Scrub mode: vertical pointer motion steps the frames instead of setting the speed.
struct Scrub {
  bool active = false;  // nm
  SavedRun saved;
  float last_y = 0;  // yyy: y of the last motion seen in scrub mode
};

// The delay count for a pointer at (x, y) in normal mode: (x * 70) * y rounded once to a float.
// Throws InternalError for a NaN or infinite product.
float speed_count(float x, float y);

// Form1: the viewer's state and the handlers of its picture surface's input.
class Controls : public InputSink {
 public:
  Playback playback;
  Scrub scrub;

  void handle(const InputEvent& event) override;
  bool has_quit() const override { return quit_; }

  void key_press(char16_t code);          // Picture1_KeyPress
  void click();                           // Picture1_Click
  void double_click();                    // Picture1_DblClick
  void pointer_motion(float x, float y);  // Picture1_MouseMove
  void quit();

 private:
  bool quit_ = false;
};

}  // namespace tolmarin
