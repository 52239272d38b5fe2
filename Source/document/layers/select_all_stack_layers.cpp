#include "document/layers/select_all_stack_layers.h"

#include <vector>

#include "commands/menu_state.h"
#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/selected_layers.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/bars_list.h"
#include "selection/channel_list.h"
#include "selection/layer_moves.h"
#include "shapes/item_selection_path.h"
#include "shapes/shape_sel.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

// Selects each listed item that was not selected and keeps it for the redraw after the walk (a
// walk's test must not start another walk, and redrawing may).
int16_t select_listed_item(cruiser*, cruiser* member, int32_t, int16_t, void* user) {
  if (member && !member->selected) {
    member->selected = 1;
    static_cast<std::vector<cruiser*>*>(user)->push_back(member);
  }
  return 1;
}

}  // namespace

void select_all_stack_layers() {
  canvas* c = current_canvas;
  if (!c) return;
  // The Layers list's own walk: members of closed groups are not listed and keep their state.
  std::vector<cruiser*> newly;
  reset_layer_list_walk();
  walk_group_rows(c, select_listed_item, 1, &newly);
  for (cruiser* item : newly) {
    select_all_shape_points(item);
    update_layer_area(c, item);
  }
  if (!newly.empty()) redraw_bound_controls(kLayerListControl, false);
  ShortRect outline{};
  int16_t count = 0;
  cruiser* topmost = nullptr;
  if (!hit_test_selected_layer_outlines(&outline, &count, &topmost) || !topmost) {
    c->set_current_layer(nullptr);
    update_menu_state();
    return;
  }
  c->set_current_layer(topmost);
  update_menu_state();
  if (current_tool_id() == Vantyr::Brisal::Tools::kLayerAdjusterTool)
    if (PaletteRecord* property_bar = bar(kPropertyBar)) show_palette_page(property_bar, kLayerAdjusterPage, false);
  record_item_selection_path(1);
  refresh_layer_list(c);
  rebuild_channels_list();
  refresh_layer_controls(true);
}
