/*
 * Keeps one flag, computed from whether a canvas is open, that stays as it was until the next
 * refresh.
 */
#include "effects/underpainting_panel.h"

#include "document/tree/document_globals.h"

namespace {

bool& enabled_state() {
  static bool enabled = false;
  return enabled;
}

}  // namespace

void refresh_underpainting_panel() { enabled_state() = current_canvas != nullptr; }

bool underpainting_panel_enabled() { return enabled_state(); }
