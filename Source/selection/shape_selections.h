// Selections made by shape: a rectangle or an oval of the canvas combined with the selection it
// has (new, add or subtract), the modal drags of the rectangle and oval selection tools, the
// whole canvas, and the test whether a point lies inside the selection. The selection mask is
// the top byte of the canvas's colour plane: 0 selected, 255 not.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class canvas;
class shape;

constexpr int16_t kCombineNew = 0;
constexpr int16_t kCombineAdd = 1;
constexpr int16_t kCombineSubtract = 2;
// What a combine style comes to when there is nothing to subtract from.
constexpr int16_t kCombineNothing = -1;
// Cursors of the selection drags.
constexpr int16_t kAddSelectionCursor = 156;
constexpr int16_t kSubtractSelectionCursor = 157;

// The combine style that a tool's or a played-back selection takes on the canvas as it stands.
// A selection switched off (Select None) keeps its friskets and mask for Reselect: without a
// selection in force an addition is a new selection, so the dropped one does not come back with
// it, and a subtraction, which would select what lies outside the shape, is kCombineNothing.
int16_t combine_in_force(const canvas* c, int16_t combine);
// The rectangle or the oval inscribed in it, clipped to the canvas, combined with the canvas's
// selection; the marquee and the mask bounds follow. An empty shape with combine 0 leaves no
// selection.
void make_rectangle_selection(canvas* c, const ShortRect& rect, int16_t combine);
// Any shape: coverage marks the covered columns of a row inside the area (the vector holds the
// canvas's width, all 0 on entry). rectangle: the shape is the area itself, kept as the marquee.
void make_coverage_selection(canvas* c, const ShortRect& area,
                             const std::function<void(int16_t, std::vector<uint8_t>&)>& coverage, int16_t combine,
                             bool rectangle);
void make_oval_selection(canvas* c, const ShortRect& rect, int16_t combine);
// The rectangle, clipped to the canvas, joined to the selection by combine as the rectangle tool
// joins it: a rectangle shape turned into a path of the selection, so that Convert to Shape takes
// the rectangle itself and not an outline traced round its pixels. The caller keeps the rectangle
// as the marquee (has_sel_rect) where it replaced the selection. False when nothing was joined (a
// rectangle off the canvas, no shape, or nothing to subtract from).
bool select_rectangle_through_shape(canvas* c, const ShortRect& rect, int16_t combine);
// The same from the rectangle's outline made beforehand (make_rectangle_outline), which is used up
// whether or not it joins the selection: a caller that opens an undo step makes the outline first,
// so that no step stands for a selection that could not be made.
bool select_rectangle_through_shape(canvas* c, const ShortRect& rect, int16_t combine, shape* outline);
// The temporary rectangle shape over the rectangle clipped to the canvas that a rectangle
// selection is converted from (shape_to_selection uses it up); null when none can be made.
shape* make_rectangle_outline(canvas* c, const ShortRect& rect);
// A rectangle made the selection in place of what was selected, as the tools' own selections
// are: with undo when asked (step 25), drawn inside, kept as the rectangle selection and
// recorded as a rectangle selection. False for no canvas or an empty rectangle.
bool select_rect_shape(canvas* c, const ShortRect& rect, bool with_undo);
// The oval inscribed in the rectangle made the selection in place of what was selected; no undo
// step, no record, the draw mode kept.
void select_oval_shape(canvas* c, const ShortRect& rect);
// The drags from a press to the release (the release is taken): a band follows the pointer
// (Shift pressed anew: a square; Option pressed anew: from the press as the centre), then the
// rectangle or oval is combined with the selection by style; a click drops the selection. Both
// return 0.
int16_t rect_selection_drag(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t style);
int16_t oval_selection_drag(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t style);
// The part of the front document its view shows made the selection in place of what was
// selected, with undo and recorded; nothing while a long operation works on the selection.
void select_view_area();
// True when the document point lies inside the current selection: the rectangle, or a mask
// byte below 128 (out, when given, says the rectangle decided).
bool point_in_selection(const canvas* c, int32_t h, int32_t v, uint8_t* decided_by_rectangle);
