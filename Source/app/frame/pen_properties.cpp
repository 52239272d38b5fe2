/*
 * Marks a window for the pen service, leaving it untouched when the atom cannot be added.
 */
#include "app/frame/pen_properties.h"

#include "win32_user.h"

bool set_tablet_pen_property(HWND window) {
  const ATOM atom = GlobalAddAtomA(kTabletPenServiceProperty);
  if (atom == 0) return false;
  return SetPropA(window, kTabletPenServiceProperty, reinterpret_cast<HANDLE>(1)) != 0;
}
