#include "windows/window_faults.h"

#include "tbx_window.h"

const WindowFaults& default_window_faults() {
  static const WindowFaults faults{tbx_new_window};
  return faults;
}

WindowFaults& window_faults() {
  static WindowFaults faults = default_window_faults();
  return faults;
}
