// What the pointer does over a document: which cursor shows, where a mouse-down goes, how moves
// and mouse-ups reach the current tool, and the zoom tool's click, hold and marquee. The space
// bar held over a document gives temporary tools: alone the grabber, with Ctrl the zoom in (with
// Alt too the zoom out), with Alt the rotate drag, with Shift the pattern shift.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
struct TbxEventRecord;
struct WindowHandlerRecord;

using DocMousePoint = Vantyr::Brisal::Tools::DocMousePoint;

// Tool identifiers and cursors of the pointer handling.
constexpr int16_t kSpaceKeyCode = 49;
constexpr int16_t kMarqueeCursor = 2;
constexpr int16_t kCloneSourcePickCursor = 204;
constexpr int16_t kZoomInCursor = 208;
constexpr int16_t kZoomOutCursor = 209;

void adjust_document_cursor(DocMousePoint& point);
// A key let go with a document's window holding the keyboard: the cursor for the keys held now,
// then the current tool's key-up. What the released keys no longer hold ends here as well
// (`end_released_temporary_tools`), since the pointer may be where no move over the document
// follows.
void document_key_up(DocMousePoint& point);
// A modifier key or the space bar let go while a window other than a document's has the
// keyboard (the frame once full-screen view is left or a palette took the keyboard, the MDI
// client): handled as the document window under the pointer would have handled it, for the
// temporary tool and page that the key's press brought must end all the same. The Toolbox
// layer must have heard the release first: the space bar is read from its key map. Other keys
// are left alone.
void held_key_up_elsewhere(WPARAM virtual_key);
// The keys whose press can bring a temporary tool or page: Shift, Ctrl, Alt and the space bar.
bool is_temporary_tool_key(WPARAM virtual_key);
// The grabber pushed for the space bar goes once the space bar is up, unless a grab is under
// way.
void pop_space_bar_grabber();
// The temporary layer adjuster ends once the modifier word no longer holds Ctrl alone, and the
// space bar's grabber goes once the space bar is up: wherever the release was seen, or on the
// first event after a release no window of the program heard (a dialog had the keyboard).
void end_released_temporary_tools(uint32_t modifiers);
// The click procedure of document windows' handler records: only the brush creator's scratch
// pad takes its clicks this way.
void document_content_click(WindowHandlerRecord* record, const TbxEventRecord* event);
void handle_document_click(DocMousePoint& point);
void zoom_tool_click(DocMousePoint& point, bool zoom_in);
void document_mouse_drag(DocMousePoint& point);
void document_mouse_up(DocMousePoint& point);
// A multi-colour pick or a frisket drag runs, or the current tool tracks a stroke.
bool document_busy();

// The window part of a document window where the pointer reaches the document.
ShortRect document_content_rect(BrslEditArea* area);
// Set while the navigator runs; a click that reaches a document clears it.
uint8_t& navigator_open();
// The last document position published to the info readout (16.16).
FixedPoint& last_reported_pointer();
// The Info readout follows the pointer over the front document, with the button held too: a
// drag would otherwise leave the press point showing until the pointer next moves. Nothing is
// redrawn while the pointer stays on the same document point.
void report_pointer_position(BrslEditArea* area, ShortPoint window_point);
// Whether the space bar is down in the key map.
bool space_bar_down();
