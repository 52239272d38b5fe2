// The text tool's keys and idle step: typed characters, line breaks, backward deletion, caret
// moves and selection growth with the arrow keys, and the caret's blinking. Each acts only on the
// canvas's current layer when it is a selected text layer; the edits are recorded into every
// recording session and undone as one step each.
#pragma once

#include <cstdint>

class canvas;

// A double-byte character comes as its trail byte (low) and lead byte (high).
void insert_typed_character(canvas* document, uint8_t low, uint8_t high);
// Return and Enter.
void insert_text_line_break(canvas* document);
// Backspace and Delete: the selection, or the character before the caret.
void delete_text_backward(canvas* document);
// 28 left, 29 right, 30 up (to the start), 31 down (to the end).
void move_text_caret(canvas* document, uint8_t key);
// With Shift: the selection grows or shrinks at its end away from where it was started.
void extend_text_selection(canvas* document, uint8_t key);
// The caret blinks while the text tool is the current tool.
void text_layer_idle(canvas* document);
