/*
 * Keeps the selection bounds, the selected layers' bounds and the draw mode in one shared record,
 * and pushes them to the palette controls bound to them. Bounds are worked out from the current
 * canvas, or handed in as two corner points, stored in the record, and only then are the controls
 * redrawn. The Info palette's geometry goes through two gates that let only certain tools change
 * it, so the bounds controls and the Info palette can show different things.
 */
#include "selection/selection_readouts.h"

#include <initializer_list>

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/stroke_loop.h"
#include "palettes/info_palette.h"
#include "selection/draw_mode.h"
#include "selection/layer_moves.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

SelectionReadouts& selection_readouts() {
  static SelectionReadouts readouts;
  return readouts;
}

void refresh_selection_readouts() {
  // The record is set first because the control call below passes on the stored value.
  selection_readouts().draw_mode = selection_draw_mode();
  // The pen type follows the front document's mode, and the controls that show it.
  if (auto pen = stroke_engine().set_pen_type) pen();
  set_bound_controls_short(kDrawModeControl, selection_readouts().draw_mode, false);
}

namespace {

// A rectangle selection shows its rectangle and a frisket selection its mask bounds; a pixel
// selection made without friskets shows nothing.
ShortRect shown_selection_rect() {
  // Without a canvas the result is the empty rectangle, which callers publish like any other, so
  // old numbers are cleared. The rectangle is tested before the friskets and wins when both exist.
  canvas* c = current_canvas;
  if (!c) return ShortRect{};
  if (c->has_sel_rect) return c->selection_state.marquee;
  if (canvas_has_active_frisket(c) && c->selection_active) return c->mask_bounds;
  return ShortRect{};
}

}  // namespace

// The bounds are stored and their control redrawn whatever the tool is. The Info call then returns
// early for tools outside its list; for a listed tool it rebuilds the same rectangle from the two
// points and stores it again.
void report_selection_bounds(bool redraw) {
  const ShortRect bounds = shown_selection_rect();
  selection_readouts().selection_bounds = bounds;
  redraw_bound_controls(kSelectionBoundsControl, redraw);
  show_selection_geometry_in_info(ShortPoint{bounds.top, bounds.left}, ShortPoint{bounds.bottom, bounds.right}, redraw);
}

// Unlike report_selection_bounds, this changes nothing at all when the current tool is not one the
// Info gate accepts.
void show_selection_info() {
  const ShortRect bounds = shown_selection_rect();
  show_selection_geometry_in_info(ShortPoint{bounds.top, bounds.left}, ShortPoint{bounds.bottom, bounds.right}, true);
}

namespace {

bool current_tool_is_one_of(std::initializer_list<int16_t> tools) {
  const int16_t tool = current_tool_id();
  // A tool id outside 0 to 31 matches nothing, even if it were in the list.
  if (tool < 0 || tool >= 32) return false;
  for (int16_t t : tools)
    if (t == tool) return true;
  return false;
}

void redraw_info_geometry(bool now) {
  redraw_bound_controls(kInfoXYControl, now);  // without the custom-palette button pass
  for (int16_t id : {kInfoWHControl, kInfoTLControl, kInfoBRControl}) redraw_bound_controls(id, now);
}

}  // namespace

// Only the tools whose drags these are show them; another tool's readouts keep what they show.
void show_selection_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw) {
  namespace T = Vantyr::Brisal::Tools;
  if (!current_tool_is_one_of({T::kRectSelectionTool, T::kOvalSelectionTool, T::kCropTool, T::kSelectionAdjusterTool}))
    return;
  // Points hold the vertical value first, as the rectangle does: (10, 20) and (50, 80) become top
  // 10, left 20, bottom 50, right 80.
  selection_readouts().selection_bounds = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  redraw_bound_controls(kSelectionBoundsControl, redraw);
  set_info_geometry(top_left, bottom_right);
  redraw_info_geometry(redraw);
}

void show_layer_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw) {
  namespace T = Vantyr::Brisal::Tools;
  if (!current_tool_is_one_of({T::kLayerAdjusterTool, T::kRectShapeTool, T::kOvalShapeTool})) return;
  selection_readouts().layers_bounds = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  redraw_bound_controls(kLayerBoundsControl, redraw);
  set_info_geometry(top_left, bottom_right);
  redraw_info_geometry(redraw);
}

void update_selected_layers_bounds(bool redraw) {
  ShortRect bounds{};
  canvas* c = current_canvas;
  // The walk has to run before the shared bounds are read, and they are used only when it returns
  // true. With no canvas, no current layer or a failed walk, the empty rectangle is published.
  if (c && c->current_layer && walk_selected_layers_bounds()) bounds = selected_layers_canvas_bounds;
  selection_readouts().layers_bounds = bounds;
  redraw_bound_controls(kLayerBoundsControl, redraw);
  show_layer_geometry_in_info(ShortPoint{bounds.top, bounds.left}, ShortPoint{bounds.bottom, bounds.right}, redraw);
}
