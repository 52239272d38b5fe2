// The pen tool: one Bezier anchor point per click on the open path being drawn (a new shape for
// the first), its handles pulled while the button is held; a click on the first point closes the
// contour, a click on the last point makes it a corner and pulls its leaving handle. Each click
// is recorded as "pen_point" with the press point and the last drag point, and played back
// through the same routine.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPenPointOpcode = 189;
constexpr int16_t kPenAddPointOpcode = 190;
// Cursors over the canvas: the pen, over an end it would continue, over the end it would close
// the contour at, over another end; the quick curve's; the drag.
constexpr int16_t kPenCursor = 141;
constexpr int16_t kPenContinueCursor = 151;
constexpr int16_t kPenCloseCursor = 152;
constexpr int16_t kPenOtherEndCursor = 153;
constexpr int16_t kQuickCurveCursor = 212;
constexpr int16_t kPenDragCursor = 143;

// The shape whose open contour the pen extends; null when the next click starts a new one.
shape*& pen_path();

// The tool's press: with Ctrl the direct selection's click, otherwise a pen point.
void pen_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
// With an event p1 and p2 are set (the press point and the last drag point, 16.16 document
// units) and the mouse is followed to the release; without one they are the points to place
// (playback). 0 when there is no document.
int16_t pen_point_at(Vantyr::Brisal::Tools::DocMousePoint* event, LongPoint& p1, LongPoint& p2);
// The cursor over the canvas while the pen or the quick-curve tool is current; set and returned.
int16_t pen_hover_cursor(Vantyr::Brisal::Tools::DocMousePoint& point);

void record_pen_point(const LongPoint& p1, const LongPoint& p2);
bool pen_point_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The pen tool's click as the tool class hands it on; one routine.
inline constexpr auto& pen_tool_click = pen_tool_mouse_down;
