// What the shape and path tools do with a press: the cursor over shapes, the Ctrl-click that
// selects and drags a shape, the pen's points and the path-point tools.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class canvas;
class shape;

constexpr int16_t kShapeCursor = 216;
constexpr int16_t kShapeToolCrossCursor = 2;

// The topmost shape whose outline the document point (whole pixels) lies near, or null.
shape* shape_under_point(canvas* c, int32_t doc_h, int32_t doc_v);
// The shapes' own cursor for the point, set and returned: the pen's and the quick curve's by the
// path ends under it; for the other tools 216 over a shape's outline, else the cross.
int16_t shape_edit_cursor(Vantyr::Brisal::Tools::DocMousePoint& point);
// A press with Ctrl under a shape, text or point tool: the direct selection's press.
void shape_command_click(Vantyr::Brisal::Tools::DocMousePoint& point);
// The add-point (18), remove-point (19), convert-to-corner (20) and scissors (17) tools' press;
// with the Ctrl bit set, the shapes' Ctrl-click instead.
void path_point_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t tool_id);
