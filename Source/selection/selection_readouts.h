// The readouts of the front document's selection that the palettes show: the bounds of the
// selection and of the selected layers, and the draw mode the pen paints in.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

struct SelectionReadouts {
  ShortRect selection_bounds{};  // document pixels; empty without a selection
  ShortRect layers_bounds{};     // the union of the selected layers' bounds
  int16_t draw_mode = 0;
};

SelectionReadouts& selection_readouts();
// The draw mode readout and the pen type follow the current canvas.
void refresh_selection_readouts();
// redraw: the controls that show them are redrawn now.
void report_selection_bounds(bool redraw);
// The Info palette's selection geometry for the current canvas, by the same rule: a rectangle
// selection's rectangle, a frisket selection's mask bounds, else nothing.
void show_selection_info();
void update_selected_layers_bounds(bool redraw);
// While a drag moves or reshapes the selection: the rectangle between the two document points
// (top-left and bottom-right) shown as the selection's bounds.
void show_selection_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw);
// The same for a layer or shape being dragged out or moved: shown as the selected layers' bounds.
void show_layer_geometry_in_info(ShortPoint top_left, ShortPoint bottom_right, bool redraw);

// The palette controls of the readouts.
constexpr int16_t kSelectionBoundsControl = 473;
constexpr int16_t kLayerBoundsControl = 472;
