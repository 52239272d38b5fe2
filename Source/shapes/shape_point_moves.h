// Moving the selected anchor points of a document by an offset, with the handles that belong to
// them: the keyboard nudge of the point tools and the playback of "control_point_move". A segment
// whose end moves is marked affected (its start point carries the mark), and the area the
// affected shapes cover before and after is drawn again.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"

class BrslEditArea;
class canvas;
class cruiser_group;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kControlPointMoveOpcode = 196;

// Every selected anchor of the area's canvas and its leaving handle move by the offset (16.16),
// as does the handle arriving at it; bounds follow, both areas are redrawn and the move is
// recorded (also for no offset or no selected point).
void move_selected_points(BrslEditArea* area, const LongPoint& offset);

// The affected mark of each point set when the segment leaving it has a selected end.
void mark_affected_segments_in_group(cruiser_group* group);
void mark_affected_segments_in_shape(shape* s);
// The bounds and the handle box of every shape with an affected point of its own, united into
// the gesture's redraw rectangle (the first replacing it while redraw_first is set).
void union_affected_bounds_in_group(cruiser_group* group);
// The selected points of the group's shapes and of a shape's subpaths moved by the offset.
void offset_selected_points_in_group(cruiser_group* group, const LongPoint& offset);
void offset_selected_points_in_members(shape* s, const LongPoint& offset);
// The bounds of every shape with an affected point recomputed; true when any was.
bool update_affected_bounds_in_group(cruiser_group* group);

// The area of the shapes with an affected point of their own (bounds and handle boxes), gathered
// afresh into the gesture's redraw rectangle.
LongRect gather_affected_area(canvas* c);
// A 16.16 document area redrawn: the window over it (grown by 4 pixels) and the canvas under it.
void redraw_affected_area(BrslEditArea* area, canvas* c, const LongRect& r);
// The canvas area over a 16.16 rectangle in whole pixels, grown by 4, updated.
void update_canvas_area_around(canvas* c, const LongRect& r);

void record_control_point_move(const LongPoint& offset);
bool control_point_move_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
