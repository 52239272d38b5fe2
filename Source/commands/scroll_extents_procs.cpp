#include "commands/scroll_extents_procs.h"

#include "brushes/palette_scroll_extents.h"

ScrollExtentsProc scroll_extents_proc_for_control(int16_t control_id) {
  return control_id == kPaletteScrollControl ? palette_scroll_extents_proc : nullptr;
}
