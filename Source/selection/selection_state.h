// The selection a canvas holds and the questions every selection, layer and fill routine asks of
// it. A selection has three forms that can coexist: a rectangle, a pixel mask (the top byte of
// every value of the canvas's colour plane: 0 selected, 255 not) and the friskets rasterised into
// that mask. The fields live in the document records:
//
//   selection in force (dropping it keeps everything for a reselect)  picture::selection_active
//   the rectangle selection is in force / the rectangle               canvas::has_sel_rect
//                                                                      / selection_state.marquee
//   painting is restricted by the selection / to its inside (mode 2)  picture::draw_restricted
//                                                                      / draw_inside
//   the draw mode 0, 1 or 2; the mask holds a pixel selection; the
//   mask holds the rasterised friskets; the marquee is shown          canvas::selection_state
#pragma once

#include <cstdint>

class canvas;
class picture;
struct CanvasSelectionFacts;

// True when the picture is a document canvas with a selection in force: a rectangle (the out
// byte, which may be null, is then 1), a pixel mask or an active frisket.
bool canvas_has_selection(const picture* p, uint8_t* is_rectangle);
// The picture's frisket list holds an active frisket.
bool canvas_has_active_frisket(const picture* p);
// What the Edit menu's selection predicate weighs, for the current canvas; false without one.
bool current_canvas_selection(CanvasSelectionFacts* out);
