// The palette windows whose content is a column of score cards (the custom palettes' windows):
// made empty, fitted around their cards, the cards stacked top to bottom, and the cards opened and
// closed together.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"

struct PaletteRecord;
struct TbxEventRecord;
class score_card_object;

// A palette of no cards yet with its shown window over the screen rectangle (top-left and
// bottom-right corners); null when no window can be made.
PaletteRecord* new_palette_record(ShortPoint top_left, ShortPoint bottom_right);
// Lets every custom card arrange its buttons and sizes the window to hold the shown cards (the
// widest card's width; the height of every title and every open card's content, as far as the
// screen has room below the window: beyond it the window scrolls, with a scroll bar at its right
// edge). A window whose cards are all hidden is hidden; false when it holds no card at all.
bool fit_palette_window(PaletteRecord* palette, bool arrange, bool resize);
// Stacks the shown cards from the top of the content, scrolled by the palette's offset, in the
// order the palette holds them.
void layout_palette_cards(PaletteRecord* palette, score_card_object* reveal, int16_t flags);
// Puts the palette's scroll bar (its first kind-21 object), if any, along the window's right edge
// and has it take the palette's range.
void update_palette_scroll_bar(PaletteRecord* palette, bool clamp);
void close_all_cards(PaletteRecord* palette);
// The palette's cards from top to bottom.
std::vector<score_card_object*> palette_cards(PaletteRecord* palette);
void open_all_cards(PaletteRecord* palette);

// The user drags the card's header (pressed at the event's point, local to the palette's window);
// the insertion bar shows where it would go. Dropped on a card window's cards it goes above or
// below the card under the pointer, dropped on free screen space it gets a card window of its
// own, and a window left without a card is disposed of. Dropped on itself, on its own gap or
// outside the desktop, nothing changes.
void drag_score_card(PaletteRecord* palette, score_card_object* card, const TbxEventRecord* event);
// Scrolls the cards by the offset, kept within the palette's scroll range.
// The card under the screen point that a dragged card would go above (before) or below; null
// for free screen space and windows that hold no cards.
score_card_object* find_card_drop_target(score_card_object* dragged, bool* before, ShortPoint point);
// The drag's action: the insertion bar follows the pointer.
void card_drag_feedback();
void scroll_card_palette(PaletteRecord* palette, int16_t offset);
