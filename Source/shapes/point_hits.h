// The point hit test of the shape tools: the anchor or visible handle of a shape under a
// document point, within five screen pixels; and clearing every point selection of a canvas.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "ShortPoint.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class canvas;
class cruiser;
class cruiser_group;
class shape;

constexpr int16_t kHitAnchor = 1;
constexpr int16_t kHitOutControl = 2;     // the handle leaving the point
constexpr int16_t kHitInControlNext = 3;  // the handle arriving at the next point

// What the last hit test found.
struct CurveHit {
  uint8_t hit_found = 0;
  LongPoint down_point{};  // the 16.16 document point tested
  shape* hit_shape = nullptr;
  int16_t hit_index = 0;
  int16_t hit_part = 0;
};
CurveHit& curve_hit();

// The pointer's window position as a 16.16 document point: on the grid when it is shown and
// snaps, else on the guides when they snap.
LongPoint pointer_document_point(const Vantyr::Brisal::Tools::DocMousePoint& event, ShortPoint window);

// The pick distance: both coordinates of the 16.16 document points differ by less than five
// screen pixels at the area's zoom.
bool points_within_pick_distance(const BrslEditArea* area, const LongPoint& a, const LongPoint& b);

// One item of a layer walk against curve_hit().down_point: 0 when it hit (the walk stops), 1 when
// not. Anchors before handles, a shape's own points before its subpaths'; hidden or locked
// shapes and items without a front document window are passed over. Handles count only on a
// point whose leaving segment exists and is selected.
int16_t find_point_or_handle_hit(cruiser* item);
// The hit test over the canvas's layers (groups walked into), bottom to top or, with
// from_top, top to bottom; true when something was hit.
bool find_point_hit_in_canvas(canvas* c, const LongPoint& at, bool from_top);

// The selected and segment-selected bits cleared on every record of every shape (the spare
// record and subpaths included); nothing is redrawn.
void clear_point_selections(canvas* c);
void clear_point_selections_in_group(cruiser_group* group);
void clear_point_selections_in_shape(shape* s);
