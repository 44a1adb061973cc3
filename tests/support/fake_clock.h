// A clock that moves only when a test moves it, installed as the toolkit's
// one clock (loom::now) for the object's lifetime. One at a time.
#pragma once

#include "ui/loom/loom2.h"

class FakeClock {
 public:
  explicit FakeClock(double start = 0) {
    time() = start;
    step() = 0;
    loom::setClockForTesting(&read);
  }
  ~FakeClock() { loom::setClockForTesting(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void set(double seconds) { time() = seconds; }
  void advance(double seconds) { time() += seconds; }
  double get() const { return time(); }
  // From now on every reading moves the clock on by `seconds` after it is
  // taken: code that reads the clock twice sees time pass in between, as on
  // a slow machine.
  void advanceOnEveryRead(double seconds) { step() = seconds; }

 private:
  static double& time() {
    static double t = 0;
    return t;
  }
  static double& step() {
    static double s = 0;
    return s;
  }
  static double read() {
    const double t = time();
    time() += step();
    return t;
  }
};
