// Palettes that come in several forms, each a score card of its own: switching forms exchanges
// two cards between their windows, so that the alternative stands where the palette the user sees
// stood and the palette waits, hidden and closed, where the alternative was. The Colors palette
// (card 1) has its small form in card 7.
#pragma once

#include <cstdint>

// The colour-palette mode: these bits of the preference record's flags byte; 0 is the standard
// form, kSmallColoursMode while cards 1 and 7 are exchanged.
constexpr uint8_t kColourModeMask = 0x60;
constexpr uint8_t kSmallColoursMode = 0x20;
constexpr int16_t kSmallColoursCard = 7;

// Card b takes card a's place in a's window and a goes hidden and closed to the top of b's; the
// card table and the cards' indices follow. The windows are fitted again (with refit, resized and
// their cards stacked again). False, with nothing changed, when either card is missing.
bool swap_palette_cards(int16_t a, int16_t b, bool refit);
// Cards 1 and 7, for the layout writer and the layout application.
bool swap_colour_cards(bool refit);
uint8_t colour_palette_mode();
// Only the mode bits change; the cards stay where they are.
void set_colour_palette_mode(uint8_t mode);
// The small form: only from the standard form, and only when the exchange happens.
bool small_colours_command();
bool standard_colours_command();
// The palettes whose window keeps the size the user gives it while their card is the only one
// shown.
bool card_index_keeps_resizable(int16_t index);
