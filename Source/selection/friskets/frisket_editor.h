// A press of a selection tool on a document that holds friskets or a pixel selection edits the
// selection instead of starting a new one: it drags the pixel mask, starts a handle drag, changes
// which friskets are marked and moves them, or draws a marquee that marks the friskets it touches.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "tools/DocMousePoint.h"

// 1 when it set up a scale drag that the view's mouse-move and mouse-up continue (the tool keeps
// tracking); 0 when the press was handled inside the call or did nothing. The handles answer only
// the path adjuster (path_adjuster set).
int32_t frisket_edit_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point, bool path_adjuster);
// Without friskets: the mask follows the pointer as a grey frame and moves by the distance
// between press and release (recorded as translate_selection). Returns 0.
int32_t drag_selection_mask(Vantyr::Brisal::Tools::DocMousePoint& point);
// The rubber-band marquee from the press: every frisket whose bounds it touches is marked (or
// toggled after a shift press); one smaller than 3 by 3 pixels changes nothing.
void marquee_select_friskets(Vantyr::Brisal::Tools::DocMousePoint& point);
// The option-drag copies inside an open group: every marked member is copied, the copy (marked)
// linked in front of its source (which loses the mark); open groups among the members alike.
void duplicate_selected_members(ListHead& members);

// The selection tools' name for a press inside the selection (0 from the selection tools, 1 from
// the selection adjuster); one routine.
inline constexpr auto& start_selection_drag = frisket_edit_mouse_down;
