// The palette windows whose content is a column of score cards (the custom palettes' windows):
// made empty, fitted around their cards, the cards stacked top to bottom, and the cards opened and
// closed together.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"

struct PaletteRecord;
struct TbxControlRecord;
struct TbxEventRecord;
class scroll_bar_object;
class score_card_object;

// How far a card window may grow: up to the top limit, down to the bottom limit (each the
// nearer of its monitor's edge and the frame window's client edge, or a palette stacked in the
// same column), and down to its monitor's edge alone.
struct PaletteWindowRoom {
  int16_t up = 0;
  int16_t down = 0;
  int16_t down_to_monitor_edge = 0;
};
PaletteWindowRoom palette_window_room(const PaletteRecord* palette);

// A palette of no cards yet with its shown window over the screen rectangle (top-left and
// bottom-right corners); null when no window can be made.
PaletteRecord* new_palette_record(ShortPoint top_left, ShortPoint bottom_right);
// The palette shows its cards laid over a view of another window: no frame, no strips and no
// scroll bar of its own, its cards filling the port from its corner (the view bounds them).
void make_palette_frameless(PaletteRecord* palette);
// Sizes the window around its shown cards and stacks them: as wide as the widest card's rows;
// a single card sets the height (its title, and its content while open), several keep the height
// the window has, for the stacking to change within its room. With resize the custom cards
// arrange their buttons and the window takes the size; with show it is shown. A window whose
// cards are all hidden is hidden; false when it holds no card at all. Only a framed window takes
// the strips and the scroll bar.
bool fit_palette_window(PaletteRecord* palette, bool resize, bool show);
// Marks the rectangle of the palette's window for the next update (nothing without a window).
void request_palette_redraw(PaletteRecord* palette, const ShortRect& rect);
// Stacks the shown cards from the top of the content, scrolled by the palette's offset, in the
// order the palette holds them, after the window's height follows them: it grows down as far as
// its room (all the way with unlimited room), and for the card to reveal past the palettes of
// its column to the monitor's edge, then up, moving the window up; it shrinks to its cards (never
// below 15 pixels of content). A window moved up goes back down when it next grows without
// moving. Cards taller than the window scroll, with the scroll bar along the right edge, and the
// card to reveal is scrolled into view.
void layout_palette_cards(PaletteRecord* palette, score_card_object* reveal, bool unlimited_room);
// A window reaching past the room its column leaves it (one stored while it had grown on behind
// the window below) shrinks back into that room, never below the least content height; the
// stacking that follows gives its cards the scroll bar they then need.
void shrink_palette_into_room(PaletteRecord* palette);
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
// The card under the screen point that a dragged card would go above (before) or below; null
// for free screen space and windows that hold no cards.
score_card_object* find_card_drop_target(score_card_object* dragged, bool* before, ShortPoint point);
// The drag's action: the insertion bar follows the pointer.
void card_drag_feedback();
// Scrolls the cards to the offset, kept within the palette's scroll range.
void scroll_palette_to(PaletteRecord* palette, int16_t offset);
// The click handler of the "Palette Scroll" bar: 1 when the click hit one of the bar's parts,
// which then tracks the mouse (the arrows step 10 pixels, the page areas 20, the thumb follows).
int32_t palette_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event);
// The tracking action of the bar's click: only the part pressed steps the cards.
void palette_scroll_bar_track(TbxControlRecord* control, int16_t part);
// The cards follow the pointer up and down with the grabbing hand while the button is held.
void grab_scroll_palette(PaletteRecord* palette, const TbxEventRecord* event);
