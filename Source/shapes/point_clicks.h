// The remove-point tool's click: the anchor under it goes and its neighbours are joined, in one
// undo step, recorded as "control_point_sub". Interface thread only.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"

class BrslEditArea;
struct ScriptRecordHeader;
struct ScriptSession;
namespace Vantyr::Brisal::Tools {
struct DocMousePoint;
}

constexpr int16_t kControlPointSubOpcode = 199;

// point: 16.16 document coordinates. A click on no anchor beeps and changes nothing.
void delete_point_at(BrslEditArea* area, const LongPoint& point);
void remove_point_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& press);
void record_control_point_sub(const LongPoint& point);
bool control_point_sub_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
