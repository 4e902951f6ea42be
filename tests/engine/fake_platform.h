// A platform without a window: logs every call and delivers scripted events at chosen pumps.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace tolmarin {

class FakePlatform : public Platform {
 public:
  // The loop never ends on its own; a run that outlives its script is a test fault, not a hang.
  explicit FakePlatform(int pump_limit = 1000) : pump_limit_(pump_limit) {}

  // Delivers `event` during pump call number `pump`, counted from 1, after those scripted before.
  void at_pump(int pump, const InputEvent& event) { script_[pump].push_back(event); }

  // One entry per call: "load i", "show i", "pump" or "wait steps".
  const std::vector<std::string>& log() const { return log_; }
  const std::vector<int>& shown() const { return shown_; }
  int pumps() const { return pumps_; }

  void load_frame(int position) override { log_.push_back("load " + std::to_string(position)); }

  void show_frame(int position) override {
    log_.push_back("show " + std::to_string(position));
    shown_.push_back(position);
  }

  void pump_events(InputSink& sink) override {
    ++pumps_;
    log_.emplace_back("pump");
    if (pumps_ > pump_limit_) throw std::logic_error("fake platform: the run outlived its script");
    for (const InputEvent& event : script_[pumps_]) {
      if (sink.has_quit()) break;
      sink.handle(event);
    }
  }

  void wait_steps(std::uint64_t steps, InputSink&) override {
    log_.push_back("wait " + std::to_string(steps));
  }

 private:
  int pump_limit_;
  int pumps_ = 0;
  std::map<int, std::vector<InputEvent>> script_;
  std::vector<std::string> log_;
  std::vector<int> shown_;
};

}  // namespace tolmarin
