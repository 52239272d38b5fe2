// The brush-control cards as the brush creator lists them: one score card for each palette whose
// controls set a group of brush parameters, in a fixed order, and the card the brush creator's
// card list shows as current. The cards live in the palettes' card windows; the brush creator
// only reads and orders references to them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ShortRect.h"

class score_card_object;
struct PaletteRecord;

// Palette numbers of the brush-control palettes, in the order the card list starts with; each
// number is also the palette identifier its card carries.
inline constexpr std::array<int16_t, 21> kBrushControlPaletteOrder = {24, 12, 13, 25, 14, 19, 18, 20, 17, 22, 26,
                                                                      28, 23, 21, 27, 38, 39, 10, 11, 43, 46};

// The current card of the brush-control cards: its identifier (0 for none) and the card.
struct BrushControlCurrentCard {
  int16_t id = 0;
  score_card_object* card = nullptr;
};
BrushControlCurrentCard& brush_control_current_card();

// Appends the existing brush-control cards in the table's order; numbers without a card are
// skipped. The first card found becomes the current one when there is none yet.
void collect_brush_control_cards(std::vector<score_card_object*>& out);
// The card's palette identifier (the number it is listed under), 0 for a card without one.
int16_t brush_control_card_id(const score_card_object* card);

// The window that holds the brush-control cards while the brush creator shows them (null while
// they are in their own windows). The switching palette makes it and disposes of it.
PaletteRecord*& brush_control_bar();
// The screen rectangle of the brush creator's card column the bar lies in (empty while the bar
// has no column).
ShortRect& brush_control_column();
// Puts the bar at the column's top-left corner and cuts a card wider than the column at the
// column's right edge; the switching palette asks for it, and so does every refit of the bar,
// which sizes it to its card again.
void place_brush_control_bar();
// Gathering: every brush-control card leaves its window for the brush-control bar, where only
// the current card shows, open; the windows left without a card shown are hidden. Releasing:
// each window gets its cards back in the order, open and shown states they had, and shows again
// when it was shown. Numbers without a card are passed over; releasing twice, or without a bar,
// changes nothing.
void gather_brush_control_palettes(bool gather);
// In the bar, the current card is the one shown.
void show_current_brush_control_card();
