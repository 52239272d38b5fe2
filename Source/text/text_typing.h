// Typing into the current text layer of the front document: characters replace the selection
// of its layout at the caret, which the arrow keys move; the layer's text follows its layout.
#pragma once

#include <cstdint>

void text_new_line();
// The selection goes, or without one the character before the caret.
void text_delete_backward();
// key: 28 left, 29 right, 30 up (to the start), 31 down (to the end); extend: Shift was held
// and the selection grows from where it began instead of collapsing.
void text_move_caret(uint8_t key, bool extend);
void text_insert_byte(uint8_t byte);
// A double-byte character, lead byte in the high half.
void text_insert_double_byte(uint16_t character);
