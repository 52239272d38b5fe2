#include "selection/selection_tool_settings.h"

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/bars_list.h"
#include "palettes/RadioGroupRecord.h"
#include "selection/edit_command_sources.h"
#include "selection/selection_state.h"

namespace {

int16_t& mode_value() {
  static int16_t mode = 2;
  return mode;
}

}  // namespace

int16_t get_selection_tool_mode() { return mode_value(); }

void set_selection_tool_mode(int16_t mode) {
  if (mode < 0 || mode > 2) return;
  mode_value() = mode;
  set_bound_controls_short(kSelectionModeControl, mode, false);
}

void show_selection_tool_page(PaletteRecord* property_bar, int16_t tool_id) {
  if (!property_bar || tool_id < 4 || tool_id > 7) return;
  show_palette_page(property_bar, kSelectionToolPage, false);
  if (property_bar->page_radio_group)
    select_radio_group_value(property_bar->page_radio_group, static_cast<int16_t>(7 - tool_id), true);
  set_bound_controls_short(kSelectionModeControl, get_selection_tool_mode(), false);
}

void refresh_selection_command_sources() {
  canvas* c = current_canvas;
  const bool selection = c && canvas_has_selection(c, nullptr);
  const bool layer = c && c->current_layer;
  enable_cut_source().SetValue(selection || layer);
  enable_copy_source().SetValue(selection || layer);
}
