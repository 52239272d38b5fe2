#include "shapes/shape_commands.h"

#include "Framework/StringTable.h"
#include "app/files/preferences.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "shapes/shape_tool_controls.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"

ShapeCommandsState& shape_commands_state() {
  static ShapeCommandsState state;
  return state;
}

uint8_t shape_marquee_shown() { return shape_commands_state().shape_marquee_shown; }

void toggle_shape_marquee() {
  auto& s = shape_commands_state();
  s.shape_marquee_shown = s.shape_marquee_shown ? 0 : 1;
  // The selected layers are drawn again, so that their marquees come or go.
  if (current_canvas && current_canvas->current_layer)
    for_each_selected_layer([](cruiser* item) { update_canvas_rect(current_canvas, item, nullptr, true, true); });
  set_bound_controls_bool(kShapeShowMarqueeControl, s.shape_marquee_shown != 0, true);
  set_menu_condition(54, s.shape_marquee_shown);
}

void shape_marquee_menu_text(std::wstring& text) { text = StringTable::Instance()->Lookup(L"General", shape_commands_state().shape_marquee_shown ? L"Hide Shape Marquee" : L"Show Shape Marquee"); }

void reset_shape_tool() {
  // The factory attributes, as a first run without stored settings has them: the prototype of
  // new shapes and the curve paint take them, they are stored, and the switches of the current
  // tool show them.
  ShapePreferenceRecord record;
  set_default_shape_preferences(record);
  store_shape_preferences(record);
  refresh_default_switch_controls();
}

void set_selection_style(int16_t value) { shape_commands_state().selection_style = value; }

