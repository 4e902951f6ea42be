// The input handlers: what keys, clicks and pointer motion do to the playback state.
#pragma once

#include <array>

#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

constexpr char16_t kEscapeCode = 27;
constexpr float kSpeedFactor = 70.0f;
constexpr int kScrubCount = 50000;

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

// Scrub mode: a click saves the run state and lets vertical motion step the frames.
struct Scrub {
  int nm = 0;     // 1 in scrub mode
  int n1 = 0;     // n saved on entering
  int mm1 = 0;    // mm saved on entering
  int m1 = 0;     // m saved on entering
  float yyy = 0;  // y of the last motion seen in scrub mode
};

// k for a pointer at (x, y) in normal mode: (x * 70) * y rounded once to a float.
// Throws InternalError for a NaN or infinite product.
float speed_count(float x, float y);

// The window object's state and its handlers.
class Form1 : public InputSink {
 public:
  Playback playback;
  Scrub scrub;

  void handle(const InputEvent& event) override;
  bool has_quit() const override { return quit_; }

  void Picture1_KeyPress(char16_t code);
  void Picture1_Click();
  void Picture1_DblClick();
  void Picture1_MouseMove(float x, float y);
  void quit();

 private:
  bool quit_ = false;
};

}  // namespace tolmarin
