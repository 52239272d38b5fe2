// A text layer's editing state follows the tool: while a text-editing tool is current the caret of
// the current text layer shows and blinks; when another tool takes over the caret goes, and a
// text layer that was left without characters does not stay behind as an empty layer.
#pragma once

#include <cstdint>

class canvas;

// The text tool and the point tools that edit text set on a curve (15, 16, 18 and 19).
bool is_text_editing_tool(int16_t tool_id);

// When the canvas's current layer is a text layer without characters: undone with discard when
// its creation is the newest undo step (the item below it, else above it, becomes current), else
// deleted. Nothing for any other layer.
void discard_empty_text_layer_quietly(canvas* c);

// After a tool change, for a canvas whose current layer is a text layer with a text record:
// under a text-editing tool the caret shows at once with a fresh blink interval; under any other
// tool it is hidden and an empty text layer is discarded. Nothing otherwise.
void refresh_text_layer_edit_state(canvas* c);
