#include "selection/selection_tool_settings.h"

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/bars_list.h"
#include "palettes/PaletteRadioGroup.h"
#include "selection/commands/select_all.h"
#include "selection/edit_command_sources.h"
#include "selection/selection_state.h"

// The tools' combine setting is the program's one selection mode, which "Set Selection Mode" and
// "Reset Selection Tool" change: a copy of its own would leave the tools deaf to the page.
int16_t get_selection_tool_mode() { return selection_mode(); }

void show_selection_tool_options(PaletteRecord* property_bar, int16_t tool_id) {
  if (!property_bar) return;
  show_palette_page(property_bar, kSelectionToolPage, false);
  // The page's tool group: rectangle, oval, lasso, and the magic wand for every other tool.
  const int16_t value = tool_id == 4 ? 3 : tool_id == 5 ? 2 : tool_id == 6 ? 1 : 0;
  PaletteRadioGroup* group = property_bar->page_radio_group;
  if (group && group->selected_value != group->base_id + value) select_radio_group_value(group, value, true);
  set_bound_controls_short(kSelectionModeControl, get_selection_tool_mode(), false);
  set_bound_controls_short(kSelectionModeUpdateControl, selection_mode(), false);
  set_bound_controls_short(kAntialiasControl, antialias_setting().GetValue() ? 1 : 0, false);
}

void refresh_selection_command_sources() {
  canvas* c = current_canvas;
  const bool selection = c && canvas_has_selection(c, nullptr);
  const bool layer = c && c->current_layer;
  enable_cut_source().SetValue(selection || layer);
  enable_copy_source().SetValue(selection || layer);
}
