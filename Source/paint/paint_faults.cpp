/*
 * Supplies a replaceable table of engine, memory and mouse calls.
 */
#include "paint/paint_faults.h"

#include "rip.h"
#include "tbx_event.h"

namespace {
uint64_t memory_for_app() { return IRIP::GetTotalMemForApp(); }
bool button_held() { return tbx_mouse_button_held(); }
}  // namespace

const PaintFaults& default_paint_faults() {
  static const PaintFaults defaults{dab_of_paint, dab_max_rect, memory_for_app, button_held};
  return defaults;
}

PaintFaults& paint_faults() {
  // A copy, so replacing an entry leaves the defaults intact for restoring.
  static PaintFaults faults = default_paint_faults();
  return faults;
}
