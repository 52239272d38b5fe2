#include "windows/view_settings.h"

namespace {

struct ViewSettings {
  uint32_t background = kDefaultDocumentBackground;
  bool redraw_enabled = true;
};

ViewSettings& settings() {
  static ViewSettings s;
  return s;
}

}  // namespace

uint32_t document_background_colour() { return settings().background; }

void set_document_background_colour(uint32_t colour) { settings().background = colour & 0x00FFFFFF; }

bool document_redraw_enabled() { return settings().redraw_enabled; }

void set_document_redraw_enabled(bool enabled) { settings().redraw_enabled = enabled; }

BrushGhostPreferences& brush_ghost_preferences() {
  static BrushGhostPreferences preferences;
  return preferences;
}
