// The document grid shown or hidden, as the plain grid or the perspective grid, and snapping to
// it: the Canvas menu's grid rows, the document window's grid button and the perspective grid's
// context menu.
#pragma once

#include <cstdint>

// The perspective-grid tool, chosen when the perspective grid comes on.

// With a front document: the perspective grid becomes the plain grid, else the grid comes on
// (tracing paper goes off) or off; the menus follow and every document is redrawn.
void toggle_grid_visibility();
// The perspective grid goes off with the grid, the plain grid becomes the perspective grid, or a
// hidden grid comes on as the perspective grid; the perspective-grid tool is chosen while it
// shows.
void toggle_perspective_grid();
// Flips snapping to the grid; its old value.
uint8_t toggle_snap_to_grid();
