#include "view/grid_visibility.h"

#include "commands/menu_table.h"
#include "paint/clone_points.h"
#include "view/current_grid.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

void toggle_grid_visibility() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  GridFlags& flags = grid_flags();
  flags.visible = flags.visible ? 0 : 1;
  if (flags.visible) tracing_paper_on = 0;
  update_menu_state();
  redraw_all_documents();
  area->InvalidateArea(area->ViewState().visibleImageRect);
}
