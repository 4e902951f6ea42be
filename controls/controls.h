// The input handlers: what keys, clicks and pointer motion do to the playback state.
#pragma once

#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

// The pointer's position sets the wait after each frame: the delay count is x * 70 * y in user
// units. With 80 ns delay steps the start speed (a count of 1000000) lies where x * y is about
// 14300, around (120, 120); the far corner of the frame waits about 0.55 s, and near the top-left
// corner frames follow as fast as the display shows them.
constexpr float kSpeedFactor = 70.0f;
// In scrub mode each step waits 4 ms, so the frames keep up with a quick hand.
constexpr int kScrubDelayCount = 50000;

// The run state a click saves on entering scrub mode and the next click puts back.
struct SavedRun {
  Command command = Command::kHold;
  RunDirection direction = RunDirection::kNone;
};

// Scrub mode: vertical pointer motion steps the frames instead of setting the speed.
struct Scrub {
  bool active = false;
  SavedRun saved;
  float last_y = 0;  // of the last motion seen in scrub mode
};

// The delay count for a pointer at (x, y) in normal mode: (x * 70) * y rounded once to a float.
// Throws InternalError for a NaN or infinite product.
float speed_count(float x, float y);

// The viewer's state and the handlers of the picture surface's input.
class Controls : public InputSink {
 public:
  void handle(const InputEvent& event) override;
  bool has_quit() const override { return quit_; }
  Playback& playback() { return playback_; }
  const Scrub& scrub() const { return scrub_; }

  void key_press(char character);
  void click();
  void double_click();
  void pointer_motion(float x, float y);
  void quit();

 private:
  Playback playback_;
  Scrub scrub_;
  bool quit_ = false;
};

}  // namespace tolmarin
