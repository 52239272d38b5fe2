/*
 * Keeps the views' program-wide settings in one static record, created on first use.
 */
#include "windows/view_settings.h"

#include "app/files/preferences.h"

namespace {

struct ViewSettings {
  uint32_t surround = kDefaultSurroundColor;
  bool redraw_enabled = true;
};

ViewSettings& settings() {
  static ViewSettings s;
  return s;
}

}  // namespace

uint32_t& surround_color() { return settings().surround; }

bool document_redraw_enabled() { return settings().redraw_enabled; }

void set_document_redraw_enabled(bool enabled) { settings().redraw_enabled = enabled; }

// This refers into the preference record, not the static above, so writing through it changes the
// preferences themselves.
BrushGhostPreferences& brush_ghost_preferences() { return preference_record().brush_ghost; }
