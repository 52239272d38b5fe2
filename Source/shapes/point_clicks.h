// The point tools' clicks: the remove-point tool deletes the anchor under the click and joins
// its neighbours ("control_point_sub"); the add-point tool inserts an anchor into the outline
// under the click, splitting the segment exactly there ("control_point_add"). Each is one undo
// step. Interface thread only.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"

class BrslEditArea;
struct ScriptRecordHeader;
struct ScriptSession;
namespace Vantyr::Brisal::Tools {
struct DocMousePoint;
}

constexpr int16_t kControlPointAddOpcode = 198;
constexpr int16_t kControlPointSubOpcode = 199;

// point: 16.16 document coordinates. A click on no anchor beeps and changes nothing.
void delete_point_at(BrslEditArea* area, const LongPoint& point);
void remove_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press);
void record_control_point_sub(const LongPoint& point);
bool control_point_sub_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// A click on an anchor or off every outline beeps and changes nothing; the new point and both
// segments meeting at it are left selected.
void insert_point_at(BrslEditArea* area, const LongPoint& point);
void add_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press);
void record_control_point_add(const LongPoint& point);
bool control_point_add_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
