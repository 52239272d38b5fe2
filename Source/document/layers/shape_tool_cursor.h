// The cursor of the shape and path tools over a document, and the temporary layer adjuster that
// holding Ctrl alone turns them into: the adjuster's cursor, and the property bar on the page
// that fits what lies under the pointer until Ctrl is let go.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

constexpr int16_t kLayerAdjustCursor = 144;
// The property bar's pages of the Layer Adjuster (and of the temporary adjuster over a selected
// layer's outline) and of the shape selection tools (the temporary adjuster elsewhere).
constexpr int16_t kLayerAdjusterPage = 7;
constexpr int16_t kAdjusterElsewherePage = 14;

// Set while the temporary adjuster is active.
extern uint8_t temporary_adjust_active;
// The property bar's page before the temporary adjuster switched it (0 none).
extern int16_t saved_bar_page;

void update_shape_tool_cursor(Vantyr::Brisal::Tools::DocMousePoint& point);

// Ends the temporary adjuster without waiting for a move over a document: when the document it
// was shown for goes (Ctrl+W closes it with Ctrl still held), no move over that document will
// ever come to put the tool's page back, and the bar would stay on the adjuster's page.
void end_temporary_adjuster();
// The same once the modifier word (0x100 Ctrl, 0x200 Shift) no longer holds Ctrl alone, wherever
// the release was seen: the key-up may reach a window other than the one under the pointer, or
// none of the program's (a dialog had the keyboard).
void end_temporary_adjuster_on_release(uint32_t modifiers);
