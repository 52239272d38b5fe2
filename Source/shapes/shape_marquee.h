// The rubber band of a point-tool press that hit nothing: an inverted rectangle follows the
// pointer, and at the release the anchors inside it and the segments it meets are marked
// selected (points mode), or every point of each shape it touches (whole-shape mode); with the
// gesture extending, marks are toggled. Interface thread only.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "tools/DocMousePoint.h"

class cruiser_group;
class shape;

struct ShapeSelMarquee {
  LongPoint start{};
  LongPoint current{};
  LongPoint shown_point{};  // kept across gestures
  LongRect rect{};
  uint8_t drawn = 0;
};
ShapeSelMarquee& shape_sel_marquee();

// Runs until the button is released.
void marquee_select_points(Vantyr::Brisal::Tools::DocMousePoint& event, uint8_t whole_shapes);
// What the release applies, for a rectangle in 16.16 document units (edges included).
void marquee_select_in_shape(shape* s, const LongRect& rect);
void marquee_select_in_group(cruiser_group* group, const LongRect& rect);
bool marquee_touches_shape(shape* s, const LongRect& rect);
void marquee_select_shapes_in_group(cruiser_group* group, const LongRect& rect);
// The release's selection over the canvas, as marquee_select_points applies it.
void marquee_select_in_canvas(cruiser_group* canvas_group, const LongRect& rect, uint8_t whole_shapes);
