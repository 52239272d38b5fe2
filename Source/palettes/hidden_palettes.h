// Palettes whose windows the program makes at start-up from their palette resources and keeps
// hidden until the Window menu shows them.
#pragma once

#include <cstdint>

// Makes palette `number` of the palette list from palette resource `resource`, its window at the
// left of the screen below the menu bar, hidden. True when it is there (made before included);
// false when the resource is missing or no window could be made. A palette shown as a score card
// is there already: its card's window is the palette.
bool open_hidden_palette(int16_t number, int16_t resource);
// Takes palette `number` out of the list and disposes of it with its window (a card goes with the
// other built-in cards).
void close_numbered_palette(int16_t number);
