// A quick curve once it is a shape: committed as a new shape layer or as the continuation of the
// open contour whose end point is selected; open contours closed; the recorded
// "quick_curve_data" (the whole fitted curve as shape-record bytes) and "quick_curve_close"; and
// stepping the single selected point along its contour.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"

class cruiser;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kQuickCurveJoinOpcode = 186;
constexpr int16_t kQuickCurveDataOpcode = 187;
constexpr int16_t kQuickCurveCloseOpcode = 188;
constexpr int32_t kQuickCurveDataLimit = 100000000;

// The curve (already in the current canvas's list) joined to the target's end at the anchor when
// it starts within the pick distance of it, else kept as a new layer; its last point ends
// selected. The shape that holds the curve afterwards; null without a front document window.
shape* commit_quick_curve(shape* curve, shape* target, uint8_t join_at_start, const LongPoint& anchor);
// An open shape of at least two points closed by a straight segment, painted by the closed-curve
// bits, with undo and a "quick_curve_close" record; other items are left alone.
void close_open_shape(cruiser* item);
// Every selected open shape closed; false without a current canvas.
bool close_quick_curves();

// The curve as a "quick_curve_data" record to every recording session.
void record_quick_curve_data(const shape* curve);
bool quick_curve_data_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool quick_curve_close_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The single selected point's selection moved along its contour (no wrapping); nothing unless
// exactly one point is selected.
void select_preceding_point();
void select_following_point();
void select_last_point();
void select_first_point();
