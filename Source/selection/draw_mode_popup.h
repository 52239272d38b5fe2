// The pop-up of the frisket-select button of a document window: paint anywhere, only inside the
// selection or only outside it.
#pragma once

#include <cstdint>

// The pop-up's menu and its items, in the order of the draw modes (item = mode + 1).
constexpr int16_t kDrawModePopupMenu = 237;

// With a current edit area, opens the choice by the lower left corner of its view; the item
// released on becomes the draw mode (recorded). Nothing without an edit area or when the
// choice is left without an item.
void choose_selection_draw_mode();
