#include "content/current_nozzle.h"

#include "app/dialogs/alerts.h"
#include "commands/menu_table.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "tbx_menu.h"

namespace {

constexpr int16_t kAlertNoLayoutDialog = 217;
constexpr const char* kCloneSourceMenu = "MenuFile|Clone_Source";

// The image hose reads the loaded nozzle from the engine's nozzle parameters: the rank first,
// then the item counts of the three ranks, and the counters it steps through the cells with.
void hand_layout_to_hose(CurrentNozzleState& s) {
  StructuredCloneParams& p = nozzle_params;
  p.cells_across = s.layout.columns;
  p.cell_width = s.layout.cell_width;
  p.cell_height = s.layout.cell_height;
  p.rank[0] = s.layout.rank;
  for (int i = 0; i < 3; ++i) {
    p.rank[i + 1] = s.layout.item_count[i];
    p.nozzle_counters[i] = &s.stepping[i];
  }
  p.nozzle_flags = s.use_brush_grid;
}

// Every item of the clone-source submenu loses its check mark.
void clear_clone_source_marks() {
  const MenuItemRef& ref = menu_item_ref_by_name(kCloneSourceMenu);
  if (!ref.menu) return;
  const int16_t count = tbx_count_menu_items(ref.menu);
  for (int16_t item = 1; item <= count; ++item) tbx_check_menu_item(ref.menu, item, false);
}

}  // namespace

CurrentNozzleState& current_nozzle_state() {
  static CurrentNozzleState state;
  return state;
}

bool fit_image_hose_layout(ImageHoseLayout& layout, int16_t picture_width, int16_t picture_height) {
  if (layout.cell_width < 1 || layout.cell_height < 1) return false;
  layout.columns = static_cast<int16_t>(picture_width / layout.cell_width);
  layout.rows = static_cast<int16_t>(picture_height / layout.cell_height);
  if (layout.columns < 1 || layout.rows < 1) return false;
  int32_t items = 1;
  for (int16_t count : layout.item_count) {
    if (count < 1) return false;
    items *= count;
  }
  return static_cast<int32_t>(layout.columns) * layout.rows >= items;
}

picture* current_nozzle_picture() { return current_nozzle_state().nozzle; }

int32_t nozzle_scale() { return current_nozzle_state().scale; }

void set_current_nozzle(picture* nozzle) {
  CurrentNozzleState& s = current_nozzle_state();
  s.nozzle = nozzle;
  clear_clone_source_marks();
  // The cell step follows from the layout on this picture.
  if (nozzle) fit_image_hose_layout(s.layout, nozzle->width, nozzle->height);
  hand_layout_to_hose(s);
}

bool load_current_nozzle() {
  CurrentNozzleState& s = current_nozzle_state();
  nozzle_params.nozzle = nullptr;
  if (!s.nozzle) return false;
  if (!fit_image_hose_layout(s.layout, s.nozzle->width, s.nozzle->height)) {
    // The layout would be asked for in the nozzle layout dialog, which this build does not have.
    error_alert(kAlertNoLayoutDialog);
    return false;
  }
  for (int32_t& counter : s.stepping) counter = 0;
  hand_layout_to_hose(s);
  nozzle_params.nozzle = s.nozzle;
  return true;
}
