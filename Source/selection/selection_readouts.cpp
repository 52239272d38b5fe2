#include "selection/selection_readouts.h"

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/stroke_loop.h"
#include "selection/draw_mode.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"

SelectionReadouts& selection_readouts() {
  static SelectionReadouts readouts;
  return readouts;
}

void refresh_selection_readouts() {
  selection_readouts().draw_mode = selection_draw_mode();
  // The pen type follows the front document's mode, and the controls that show it.
  if (auto pen = stroke_engine().set_pen_type) pen();
  set_bound_controls_short(kDrawModeControl, selection_readouts().draw_mode, false);
}

void report_selection_bounds(bool redraw) {
  ShortRect bounds{};
  // A rectangle selection shows its rectangle and a frisket selection its mask bounds; a pixel
  // selection made without friskets shows nothing.
  if (canvas* c = current_canvas) {
    if (c->selection_kind_switch)
      bounds = c->selection_state.marquee;
    else if (canvas_has_active_frisket(c) && c->selection_present)
      bounds = c->mask_bounds;
  }
  selection_readouts().selection_bounds = bounds;
  redraw_bound_controls(kSelectionBoundsControl, redraw);
}

void show_selection_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw) {
  selection_readouts().selection_bounds = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  redraw_bound_controls(kSelectionBoundsControl, redraw);
}

void show_layer_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw) {
  selection_readouts().layers_bounds = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  redraw_bound_controls(kLayerBoundsControl, redraw);
}

void update_selected_layers_bounds(bool redraw) {
  ShortRect bounds{};
  if (canvas* c = current_canvas) {
    c->collect_selected();
    for (cruiser* item : c->selected_items) {
      if (tbx_empty_rect(bounds)) bounds = item->bounds;
      else tbx_union_rect(&bounds, &item->bounds, &bounds);
    }
  }
  selection_readouts().layers_bounds = bounds;
  redraw_bound_controls(kLayerBoundsControl, redraw);
}
