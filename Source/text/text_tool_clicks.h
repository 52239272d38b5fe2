// The text tool's press: on the text of a text layer it makes that layer current and selected
// with the caret after its last character; anywhere else it starts a new text layer whose first
// baseline begins at the press, ready for typing (a text layer left empty goes first).
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "tools/DocMousePoint.h"

class canvas;
class cruiser;
class text_cruiser;

// The layer-list undo step that makes a text layer.
constexpr int16_t kTextLayerCreationOperation = 309;
// The name a new text layer has until it is named after its text.
constexpr int16_t kNewTextLayerNameList = 1;
constexpr int16_t kNewTextLayerNameItem = 635;

// With the command key the press goes to the shapes' selection instead; the press point snaps
// to the shown grid when snapping to it is on, else to the guides when they catch it.
void text_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);
// The press point in 16.16 document pixels, snapped as a new text layer starts there.
FixedPoint text_press_point(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The front-most shown, unlocked text layer whose text lies under the document pixel, or null.
text_cruiser* text_layer_at_point(canvas* c, int32_t h, int32_t v);
// A new empty text layer on top of the stack starting at (h, v) (16.16), as one undo step, made
// the current and only selected layer; null without memory. Undoing it makes chosen_before
// current again (the layer current before a caller's deselection; null for the canvas), by
// default the layer current now.
text_cruiser* start_text_layer_at(canvas* c, int32_t h, int32_t v);
text_cruiser* start_text_layer_at(canvas* c, int32_t h, int32_t v, cruiser* chosen_before);
