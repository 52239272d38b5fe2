/*
 * Holds the state that document commands share and the small operations on it. Callers reach one
 * common object through document_commands_state. Zooming takes two calls: set_zoom_factor only
 * stores an index, and commit_zoom_factor applies it to the current edit area.
 */
#include "windows/document_commands.h"
#include "windows/document_keys.h"

#include "Framework/StringTable.h"
#include "QZCharset.h"
#include "algorithm"
#include "cmath"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "commands/shortcut_keys.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/preferences/preferences_dialog.h"
#include "windows/view_zoom.h"

DocumentCommandsState& document_commands_state() {
  static DocumentCommandsState state;
  return state;
}

void show_preferences_page(int16_t page) {
  document_commands_state().preferences_page = page;
  run_preferences_dialog(page);
}

uint8_t full_screen_mode() { return document_commands_state().full_screen_mode; }

void set_zoom_factor(int16_t value) { document_commands_state().zoom_factor = value; }

void commit_zoom_factor() {
  const int16_t index = document_commands_state().zoom_factor;
  // An index outside 0 to kZoomLevelCount - 1 is ignored, so zoom_level is not asked for it.
  if (index < 0 || index >= kZoomLevelCount) return;
  if (BrslEditArea* area = current_edit_area()) set_view_zoom(zoom_level(index), area, true, nullptr);
}

bool document_input_busy() {
  const Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  return document_commands_state().busy || (tool && tool->tracking());
}

std::string next_default_document_name() {
  std::string name = w_to_utf8(StringTable::Instance()->Lookup(L"File New Dialog", L"Default Document Name"));
  // A reference, so the increment below lasts into the next call.
  uint16_t& counter = document_commands_state().default_name_counter;
  // Only the first "{0}" is replaced: "Doc {0}" with counter 1 gives "Doc 1", then "Doc 2". A text
  // without it is returned unchanged, yet the counter still advances.
  const size_t at = name.find("{0}");
  if (at != std::string::npos) name.replace(at, 3, std::to_string(counter));
  // After 65535 the counter wraps to 0.
  counter = static_cast<uint16_t>(counter + 1);
  return name;
}
