// The corner point tool: a drag from an anchor pulls out two symmetric handles (or, released
// within three screen pixels of it, retracts both); a drag of a visible handle switches its
// point between smooth and corner and moves the handle, the opposite one following by reflection
// while the point is smooth. Each drag is recorded as "corner_click" and played back.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCornerClickOpcode = 194;

// With Ctrl the shapes' Ctrl-click, otherwise the drag.
void corner_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
// The drag from the anchor or handle at start; with an event the pointer gives the end, without
// one (playback) the drag goes to end in one step. Nothing without a document or a hit.
void drag_curve_point(Vantyr::Brisal::Tools::DocMousePoint* event, LongPoint start, LongPoint end);
void drag_curve_point_at(const LongPoint& start, const LongPoint& end);

void record_corner_click(const LongPoint& start, const LongPoint& end);
bool corner_click_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
