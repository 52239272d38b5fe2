// Performing a menu item chosen outside the menu bar (a palette's pop-up menu, a context menu).
#pragma once

#include <cstdint>

class palette_obj;

// choice: the menu id in the high 16 bits and the item in the low 16 bits. An item of the
// Strokes menu loads its stroke; any other item performs the command its text names.
void handle_menu_selection(int32_t choice, int16_t modifiers, palette_obj* object);
