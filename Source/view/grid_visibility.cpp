/*
 * Switches the current grid between hidden, plain and perspective, and flips snapping. Two values
 * hold the state: the visible flag and the grid's perspective_mode. Both visibility switches set
 * these first and then call grid_changed, which reads the flag back to bring menus, documents and
 * tracing paper into line.
 */
#include "view/grid_visibility.h"

#include "commands/menu_conditions.h"
#include "files/movies/movie_frames.h"
#include "paint/clone_points.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view/current_grid.h"
#include "view/grid_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

namespace {

// What both switches do once the grid's state is set: the menus, every document, tracing paper
// (which cannot show over a grid) and the front view.
void grid_changed() {
  const uint8_t visible = grid_flags().visible;
  set_menu_condition(kGridShownCondition, visible);
  set_menu_condition(kGridMenuCondition, visible);
  redraw_all_documents();
  if (visible && tracing_paper_shown) {
    tracing_paper_shown = 0;
    set_menu_condition(kTracingPaperShownCondition, 0);
    movie_refresh_current_frame();
  }
  if (BrslEditArea* area = current_edit_area()) area->InvalidateArea(area->ViewState().visibleImageRect);
}

}  // namespace

void toggle_grid_visibility() {
  if (!current_edit_area()) return;
  GridSettings& g = current_grid();
  GridFlags& flags = grid_flags();
  // Tested before the visible flag, which this branch leaves alone: the perspective grid turns
  // plain here instead of vanishing.
  if (perspective_grid_shown()) {
    g.perspective_mode = 0;
  } else if (flags.visible) {
    flags.visible = 0;
  } else {
    flags.visible = 1;
    // Cleared so that a grid coming on from hidden is the plain one, whatever mode was left
    // behind.
    g.perspective_mode = 0;
  }
  grid_changed();
}

void toggle_perspective_grid() {
  GridSettings& g = current_grid();
  GridFlags& flags = grid_flags();
  if (current_edit_area()) {
    if (perspective_grid_shown()) {
      g.perspective_mode = 0;
      flags.visible = 0;
    } else {
      g.perspective_mode = 1;
      flags.visible = 1;
    }
    grid_changed();
  }
  if (flags.visible) select_tool(Vantyr::Brisal::Tools::kPerspectiveGridTool);
}

uint8_t toggle_snap_to_grid() {
  // Read before the flip, because the caller gets the previous state.
  const uint8_t old = grid_flags().snap;
  grid_flags().snap = old ? 0 : 1;
  return old;
}
