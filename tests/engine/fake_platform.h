// A platform without a window: logs every call and delivers scripted events at chosen calls.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace tolmarin {

class FakePlatform : public Platform {
 public:
  // The animation never ends on its own; a run that outlives its script is a test fault, not a
  // hang.
  explicit FakePlatform(int pump_limit = 1000) : pump_limit_(pump_limit) {}

  // Delivers `event` during pump call number `pump`, counted from 1, after those scripted before.
  void at_pump(int pump, const InputEvent& event) { pump_script_[pump].push_back(event); }
  // Delivers `event` during the take-in (outside a pump) number `take_in`, counted from 1.
  void at_take_in(int take_in, const InputEvent& event) {
    take_in_script_[take_in].push_back(event);
  }
  void set_refresh_period(Clock::duration period) { refresh_period_ = period; }

  // One entry per call: "load i", "show i", "take in" or "pump"; the test's driver adds its waits.
  std::vector<std::string>& log() { return log_; }
  const std::vector<int>& shown() const { return shown_; }

  void load_frame(int position) override { log_.push_back("load " + std::to_string(position)); }

  void show_frame(int position) override {
    log_.push_back("show " + std::to_string(position));
    shown_.push_back(position);
  }

  void take_in_events(InputSink& input) override {
    log_.emplace_back("take in");
    deliver(take_in_script_[++take_ins_], input);
  }

  void pump_events(InputSink& input) override {
    log_.emplace_back("pump");
    if (++pumps_ > pump_limit_)
      throw std::logic_error("fake platform: the run outlived its script");
    deliver(pump_script_[pumps_], input);
  }

  Clock::duration refresh_period() const override { return refresh_period_; }

 private:
  static void deliver(const std::vector<InputEvent>& events, InputSink& input) {
    for (const InputEvent& event : events) {
      if (input.has_quit()) break;
      input.handle(event);
    }
  }

  int pump_limit_;
  int pumps_ = 0;
  int take_ins_ = 0;
  Clock::duration refresh_period_{};
  std::map<int, std::vector<InputEvent>> pump_script_;
  std::map<int, std::vector<InputEvent>> take_in_script_;
  std::vector<std::string> log_;
  std::vector<int> shown_;
};

}  // namespace tolmarin
