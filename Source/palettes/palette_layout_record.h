// Where the classic palette windows were at the end of the last run: one record, 'PLOC' 2 of
// the preferences' resource file, written at quit and read at start-up, with an entry for every
// open palette window (its id, place, visibility, page and, for card windows, the cards it holds
// by card number). The custom palettes take their windows back from it.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"
#include "tbx_basics.h"

struct PaletteRecord;

constexpr uint32_t kPaletteLayoutType = fourcc("PLOC");
constexpr int16_t kPaletteLayoutId = 2;
constexpr int16_t kPaletteLayoutVersion = 7;
constexpr int32_t kPaletteLayoutHeaderSize = 34;
constexpr int32_t kPaletteLayoutEntrySize = 492;
constexpr int kLayoutCardsPerEntry = 47;
// The card windows made while the program runs take ids from here; those below are the program's
// resource palettes, whose places the record keeps from run to run.
constexpr int16_t kFirstCardWindowId = 1000;

// Edge flags of an entry: the content lies within 2 pixels of that edge of its monitor.
constexpr int16_t kLayoutLeftEdge = 1;
constexpr int16_t kLayoutTopEdge = 2;
constexpr int16_t kLayoutRightEdge = 4;
constexpr int16_t kLayoutBottomEdge = 8;

// One card of a card window (a palette index of 0 ends a stored list).
struct CardStateEntry {
  int32_t palette_index = 0;
  uint8_t open = 0;
  uint8_t shown = 0;
  int16_t menu_id = -1;
  int16_t content_height = 0;
};

struct PaletteLayoutEntry {
  int16_t id = 0;
  int16_t card_window = 0;
  int16_t zoomed = 0;
  uint8_t visible = 0;
  uint8_t saved_visible = 0;
  int16_t current_page = 0;
  ShortRect content{};  // screen coordinates
  std::vector<CardStateEntry> cards;  // at most 47
  int16_t scroll_offset = 0;
  int16_t edge_flags = 0;
};

struct PaletteLayoutRecord {
  int16_t version = kPaletteLayoutVersion;
  // The main window's frame; while it is maximised its restored place with the bottom at
  // 2 x top - restored bottom, so that bottom < top marks the maximised state.
  ShortRect main_window{};
  ShortRect colour_set{};
  int16_t colour_set_visible = 0;
  ShortRect frame_stack{};
  uint8_t palettes_hidden = 0;
  uint8_t colour_mode = 0;
  std::vector<PaletteLayoutEntry> entries;
};

// The built-in grouping of the palettes into card windows: rows of (palette index, open,
// shown, menu id), a row with palette index 0 ending a group. The groups' card windows take
// window ids from kFirstDefaultCardWindowId up, in group order.
constexpr int16_t kFirstDefaultCardWindowId = 6;
constexpr int kDefaultCardArrangementRows = 55;
extern const CardStateEntry kDefaultCardArrangement[kDefaultCardArrangementRows];
// The number of groups in the table (12).
int default_card_group_count();

// True for no record or a record of the current version.
bool palette_layout_version_ok(const PaletteLayoutRecord* record);
// The arrangement of a first run: the Toolbox, Brush Selector and Property Bar shown and
// cascading from a running place that moves on with every record built, then one card window
// per group of the default table (shown when any of its cards is), placed later.
PaletteLayoutRecord build_default_palette_layout();
// The running place starts over, as at the program's start.
void reset_default_palette_cascade();
// Whether the start-up found no usable stored record and took the default one.
bool palette_layout_was_defaulted();
// A workspace of no known version lays out the default palettes instead of its stored layout.
void take_default_palette_layout();

// The record as stored (in memory order; the resource flipper gives the file its byte order).
std::vector<uint8_t> palette_layout_bytes(const PaletteLayoutRecord& record);
// False, with nothing read, for bytes too short for their entry count or of another version.
bool read_palette_layout_bytes(const std::vector<uint8_t>& bytes, PaletteLayoutRecord* record);

// The arrangement of the open palette windows now.
void describe_palette_layout(PaletteLayoutRecord* record);
// Writes the arrangement now as (type, id), named when a name is given, into the preferences'
// resource file; nothing while the main window is minimised.
void store_palette_layout(int16_t id, const unsigned char* name, uint32_t type);
// Makes the record the current layout record (null: none).
void set_current_palette_layout_record(const PaletteLayoutRecord* record);
// Reads 'PLOC' 2 as the current layout record. A record of another version is removed from the
// file; then, as when there is none, the default record becomes current and the layout counts
// as defaulted. The frame-stack window takes its place from the record, and the main window is
// placed (restored or maximised) as the record holds it and shown; without a stored size it is
// shown with the command the program was started with. Always true.
bool load_palette_layout();
// Null when no record was read.
const PaletteLayoutRecord* current_palette_layout_record();
void forget_palette_layout_record();
// The stored content rectangle of the palette window with the id; false when there is none.
bool layout_rect_for_palette(int16_t id, ShortRect* rect);
// The first entry of the window id in the current record; false (nothing written) without one.
bool layout_entry_for_palette(int16_t id, PaletteLayoutEntry* entry);
// The header's places of the colour set window (with its shown flag) and of the frame-stack
// window; nothing is written without a current record.
void layout_colour_set_rect(ShortRect* rect, int16_t* visible);
void layout_frame_stack_rect(ShortRect* rect);
// Gives the custom palettes their windows back where the layout record had them, shown or
// hidden as they were; a palette the record does not place opens cascading from the top left.
void restore_custom_palette_windows();
// Builds a card window for every card-window entry of the current record that lists cards, its
// cards made from the page store's pages (nothing without a current record).
void apply_layout_card_groups();
// The cards of the record's card-window entries gathered into one window per entry (the window of
// the entry's first card that no entry before took, else a new one), the windows fitted; one window
// per entry, null for other entries and for entries none of whose cards exists.
std::vector<PaletteRecord*> regroup_layout_cards(const PaletteLayoutRecord& record);
// Puts the built-in cards back into their default card windows, disposes of the card windows
// left empty and shows those the current record shows cards of.
void default_card_arrangement();
