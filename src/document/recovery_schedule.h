// When the editor writes its recovery file: once the map has been left alone
// for IDLE_SECONDS after an edit, and while edits keep coming, no later than
// MAX_DELAY_SECONDS after the first edit the file does not hold yet; never
// while the file (or the map's own saved file) already holds every edit.
#pragma once

#include <functional>
#include <utility>

class RecoverySchedule {
 public:
  // Seconds on a steady clock.
  using Clock = std::function<double()>;
  static constexpr double IDLE_SECONDS = 2.0;
  static constexpr double MAX_DELAY_SECONDS = 30.0;

  explicit RecoverySchedule(Clock clock) : clock_(std::move(clock)) {}

  // The map was edited just now.
  void edited();
  // A write of the map as it is now has begun: only a later edit makes
  // another one due.
  void writing() { pending_ = false; }
  // The map holds nothing unsaved (it was saved, its changes were discarded,
  // it was replaced): nothing is due.
  void clean() { pending_ = false; }

  // An edit is waiting to be written and its time has come.
  bool due() const;
  // An edit is waiting to be written.
  bool pending() const { return pending_; }
  // Seconds until due() turns true without a further edit (0 when it is
  // already); negative when nothing is waiting.
  double secondsLeft() const;

 private:
  Clock clock_;
  bool pending_ = false;
  double firstEdit_ = 0;  // the first edit the file does not hold
  double lastEdit_ = 0;
};
