// Waiting, in a whole-program test driven from its ticks, for what the test then checks.
#pragma once

namespace e2e {

// Holds a run's tick-driven steps (a switch on step++) on one step until what it waits for has
// come: under load a fixed number of ticks is not enough for the program to take a click or to
// draw. The cap is generous; once it runs out the step goes on and its checks tell what is wrong.
//
//   case 2:
//     before = x_screen(probe, shown);
//     if (wait.not_yet(step, rows_shown(before))) return;
class TickWait {
 public:
  explicit TickWait(int cap = 40) : cap_(cap) {}
  // True (and `step` put back on this step) while `ready` does not hold and the step has waited
  // fewer than cap ticks; the next wait then starts afresh.
  bool not_yet(int& step, bool ready) {
    if (pending(ready)) {
      --step;
      return true;
    }
    return false;
  }
  // The same for a run that stays on its step by itself: true while `ready` does not hold and
  // fewer than cap ticks have been waited.
  bool pending(bool ready) {
    if (!ready && ++waited_ < cap_) return true;
    waited_ = 0;
    return false;
  }

 private:
  int cap_;
  int waited_ = 0;
};

}  // namespace e2e
