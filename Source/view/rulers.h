// The rulers of a document: two bands along the top and the left of the edit area, with major
// ticks labelled in the document's ruler unit from the ruler origin, minor ticks as dense as the
// zoom allows, and markers for the guides; the corner box between them holds a small picture.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "ShortRect.h"

class BrslEditArea;
class canvas;
struct RulerRecord;

// The thickness of each ruler, and the side of the corner box.
constexpr int16_t kRulerBandWidth = 15;
// The corner box's picture.
constexpr int16_t kRulerCornerPicture = 149;

// The scale of the ruler drawn last, whichever document it belongs to: the major and the minor
// tick steps in document pixels and the minor divisions of its last major interval. Placing a
// guide snaps it by them.
extern double ruler_major_step;
extern double ruler_minor_step;
extern int16_t ruler_subdivisions;

bool rulers_shown(const canvas* c);
// The pixels per inch the rulers measure the canvas by (its own resolution, which it keeps per
// inch whatever unit shows it; the usual 72 when it has none).
double ruler_resolution(const canvas* c);
void free_rulers(RulerRecord* rulers);
// The top ruler, the left ruler and the corner box of a view rectangle.
ShortRect top_ruler_rect(const ShortRect& view);
ShortRect left_ruler_rect(const ShortRect& view);
ShortRect ruler_corner_rect(const ShortRect& view);
// Both rulers and the corner box, drawn into the edit area's window; the caller has checked that
// the rulers are shown.
void draw_rulers(BrslEditArea* area);
// One ruler: the top one when horizontal, else the left one.
void draw_ruler(BrslEditArea* area, bool horizontal, ShortRect rect);
// The major tick at `position` and the minor ticks up to `next` (before it when backward), in
// window coordinates along the ruler; outer and inner are the ruler's edges across it.
void draw_ruler_interval(const canvas* c, double position, double next, int16_t outer, int16_t inner,
                         bool horizontal, int16_t unit, bool backward);
// A label: along the top ruler from its baseline start (h, v), down the left ruler one character
// under the other.
void draw_ruler_label(const unsigned char* text, int16_t h, int16_t v, bool horizontal);
// A guide's 16.16 coordinate (x for a vertical guide, y for a horizontal one) of the document
// point moved onto a minor ruler tick, while the rulers and the guides are shown and snapping to
// ticks is on; otherwise the point's own coordinate.
int32_t snap_to_ruler_ticks(BrslEditArea* area, FixedPoint point, bool vertical_guide);
