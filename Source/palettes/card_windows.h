// The palettes of the page store shown as score cards in card windows: a card window built from
// a saved arrangement, a card made from its palette's page (or moved in when it exists), the
// cards of a window described and regrouped, and a palette shown or hidden by its index.
#pragma once

#include <cstdint>

#include "palettes/CardDescriptor.h"

struct CardStateEntry;
struct ShortRect;
struct PaletteRecord;
struct PalettePageRecord;
class score_card_object;

// The window that holds the palettes' pages the built-in cards are made from.
constexpr int16_t kPageStoreWindowId = 4;
constexpr int16_t kCardWidth = 200;
constexpr int16_t kCardWindowWidthBeyondBar = 202;

// Builds the card window of the arrangement's entry for the window id, holding the described
// cards in order (nothing for null descriptors); the window stays hidden. Null when no window was
// made.
PaletteRecord* build_card_palette_window(int16_t window_id, int16_t count, const CardDescriptor* cards);
// The card of the palette index joins the window at its bottom: moved there when it exists, else
// made from its page (nothing when there is no page); y, the running top of the next card,
// grows by the card's title and, open, by its content.
void add_card_to_palette(PaletteRecord* window, int16_t source_id, int16_t index, int16_t value,
                         const char* control_name, int16_t menu_id, bool open, bool shown, int16_t height,
                         int16_t* y);
// The page's objects (and radio groups) become the card's members, moved under its title.
void move_page_objects_to_card(PaletteRecord* source, PalettePageRecord* page, PaletteRecord* window,
                               score_card_object* card);
// The card's members go back to the page, where they lay before.
void move_card_objects_to_page(PaletteRecord* window, score_card_object* card, PaletteRecord* page_window,
                               PalettePageRecord* page);
// One entry per card from top to bottom, then an entry of palette index 0; the caller's array
// holds them.
void describe_palette_cards(PaletteRecord* window, CardStateEntry* entries);
// The listed cards (up to the entry of index 0) move into the window in list order, opened or
// closed and shown or hidden as listed; cards that do not exist are skipped. The caller fits the
// window.
void regroup_palette_cards(PaletteRecord* window, const CardStateEntry* entries);
// Opens the card and closes every other card of its window.
void open_only_card(PaletteRecord* window, score_card_object* card);
// Shown: its window comes to the front (shown first when hidden), the card shows and, with
// open_too, opens. Hidden: the card goes, its window stays.
void show_palette_card(score_card_object* card, bool show, bool open_too);
// The card of the palette index shown or hidden; false when no card has the index.
bool set_palette_shown(int16_t index, bool show, bool open_too);
// Where the card windows' columns end at the left on the monitor: beside the Toolbox when it is
// shown in the monitor's left half (where the default arrangement puts it), so that no column
// hides the tools; else at the monitor's left edge.
int16_t card_columns_left_end(const ShortRect& monitor);
// A window moved off the shown card windows it overlaps: below them in their column when it fits
// there whole, else into the column to their left as long as that ends clear of the Toolbox;
// true when it moved.
bool move_clear_of_card_windows(PaletteRecord* window);
// Shows the card when it or its window is hidden, else hides it; false when no card has the index.
bool toggle_palette_card(int16_t index);
// Start-up: the page store's palettes become score cards in the card windows of the current
// layout record (the default arrangement without one); a palette the record does not hold joins
// its default group. Windows the record gives no place stack along the screen's right edge; each
// shows when its entry does and one of its cards shows.
void group_built_in_palettes();
// The card windows stacked afresh in columns along the screen's right edge, ending at the Toolbox:
// the shown ones first, the hidden ones waiting beside them.
void place_card_windows_in_columns();
// The built-in cards give their objects back to their pages of the store and go, with the card
// windows they leave empty.
void release_built_in_cards();
// The objects the palette of the number shows: its card's members while it is a card, else its
// window's objects; null when it has neither.
class TQueue;
TQueue* palette_number_objects(int16_t number);
// The card window showing the Colors palette; null while it is no card.
PaletteRecord* colour_palette_window();
