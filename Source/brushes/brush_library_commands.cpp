/*
 * Keeps the look choice in one shared state object, while the automatic build flag is read afresh
 * from the preference record on each call.
 */
#include "brushes/brush_library_commands.h"

#include "app/files/preferences.h"
#include "commands/menu_conditions.h"
#include "paint/paint_commands.h"

BrushLibraryCommandsState& brush_library_commands_state() {
  static BrushLibraryCommandsState state;
  return state;
}

void set_brush_look(int16_t value) { brush_library_commands_state().brush_look = value; }

uint8_t look_selected() { return brush_library_commands_state().look_selected; }

uint8_t auto_build_brush() { return preference_record().auto_build_brush; }

