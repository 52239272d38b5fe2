// Reshaping one segment of a shape by dragging a point of it: a straight segment moves with its
// two anchors and stays straight, a curved one bends so that the point under the pointer follows
// it, by changing only the segment's two inner controls. Recorded as "curve_move" and played
// back from the recorded press and release points.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCurveMoveOpcode = 193;

// New inner controls p1 and p2 for the cubic p0..p3 such that its point at t (16.16) moves by d;
// false when no such controls can be found (the controls are then left as they are).
bool reshape_segment_through_point(const LongPoint& p0, LongPoint& p1, LongPoint& p2, const LongPoint& p3,
                                   int32_t t, const LongPoint& d);
// The same for a segment whose control next to anchor a lies on a: only the other control h
// (the one next to anchor b) changes.
bool reshape_segment_one_control(const LongPoint& a, LongPoint& h, const LongPoint& b, int32_t t,
                                 const LongPoint& d);

// The press of the direct selection on a segment: the drag follows the pointer.
void curve_drag_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& event);
// With an event the start is the press and the end follows the pointer; without one (playback)
// one drag step from start to end. True when a segment was dragged; a hit at a segment's end
// points (t of 0 or 1) or nothing under the start changes nothing.
bool drag_curve_segment(Vantyr::Brisal::Tools::DocMousePoint* event, LongPoint start, LongPoint end);

void record_curve_move(const LongPoint& from, const LongPoint& to);
bool curve_move_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
