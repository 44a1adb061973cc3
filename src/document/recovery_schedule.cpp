/*
 * Keeps the first and last times of a run of unsaved edits and works out the deadline on demand,
 * without a timer.
 */
#include "document/recovery_schedule.h"

#include <algorithm>

void RecoverySchedule::edited() {
  const double now = clock_();
  if (!pending_) firstEdit_ = now;
  pending_ = true;
  lastEdit_ = now;
}

double RecoverySchedule::secondsLeft() const {
  if (!pending_) return -1;
  const double now = clock_();
  // Edits at 10 and 11 give min(13, 40) = 13; edits each second up to 39 give min(41, 40) = 40.
  const double at = std::min(lastEdit_ + IDLE_SECONDS, firstEdit_ + MAX_DELAY_SECONDS);
  return std::max(0.0, at - now);
}

bool RecoverySchedule::due() const { return pending_ && secondsLeft() <= 0; }
