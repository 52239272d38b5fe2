// The scissors: a closed contour opens where it is clicked (starting and ending at the cut), an
// open one splits there into two; a click on the outline first puts an anchor at the hit.
// Cutting a compound's outer contour releases its subpaths as shapes of their own. Each cut is
// one undo step and one "scissors_click" record.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kScissorsClickOpcode = 200;

// With Ctrl the direct selection's press; otherwise the cut at the press. 0.
int16_t scissors_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& event);
// The cut at a 16.16 document point of the area's canvas; nothing for an end of an open contour
// or a point off every outline.
void scissors_cut(BrslEditArea* area, const LongPoint& point);
void record_scissors_click(const LongPoint& point);
bool scissors_click_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
