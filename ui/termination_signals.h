// SIGTERM and SIGINT as something a wait can watch: a pipe that becomes readable when one arrives.
#pragma once

namespace tolmarin {

// Owns the handlers for the life of the object. One instance per process.
class TerminationSignals {
 public:
  TerminationSignals();
  // Trivial where the system has no such signals, but not everywhere.
  ~TerminationSignals();  // NOLINT(performance-trivially-destructible)
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a signal has arrived; -1 where the system has no such signals.
  int readable_fd() const { return read_fd_; }
  bool arrived() const;

 private:
  int read_fd_ = -1;
  // Only systems with termination signals write to it.
  [[maybe_unused]] int write_fd_ = -1;
};

}  // namespace tolmarin
