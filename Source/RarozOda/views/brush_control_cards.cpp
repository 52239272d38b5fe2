#include "RarozOda/views/brush_control_cards.h"

#include <algorithm>

#include "TbxWindowRecord.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "app/frame/main_window_handlers.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_layout_record.h"
#include "palettes/score_card_object.h"
#include "tbx_rect.h"
#include "tbx_window.h"

namespace {

// A window the gathering took cards from, as it was.
struct CardWindowOrigin {
  PaletteRecord* window = nullptr;
  bool visible = false;
  // Its handler record's shown and saved-visible flags: the Window menu, a group hide and a
  // layout stored meanwhile read them.
  uint8_t recorded_shown = 0;
  uint8_t saved_visible = 0;
  std::vector<CardStateEntry> cards;  // ends with an entry of index 0
};

std::vector<CardWindowOrigin>& gathered_origins() {
  static std::vector<CardWindowOrigin> origins;
  return origins;
}

// A window left without a card to show is hidden as the palette commands hide it, and it does
// not come back with the palettes as a group: it has nothing to show until its cards return.
void put_away(const CardWindowOrigin& origin) {
  set_palette_window_shown(origin.window, false, true, false);
  if (origin.window->handlers != nullptr) origin.window->handlers->savedVisible = 0;
}

// A window that was shown comes back, unless the palettes went as a group meanwhile: then it
// waits to come back with them.
void give_back(const CardWindowOrigin& origin) {
  WindowHandlerRecord* record = origin.window->handlers;
  if (origin.visible && !palettes_hidden()) {
    set_palette_window_shown(origin.window, true, true, true);
    if (record != nullptr) record->savedVisible = origin.saved_visible;
    return;
  }
  if (record == nullptr) return;
  record->shown = origin.visible ? 0 : origin.recorded_shown;
  record->savedVisible = origin.visible ? 1 : origin.saved_visible;
}

CardStateEntry card_entry(int16_t id, bool shown_open) {
  CardStateEntry entry;
  entry.palette_index = id;
  entry.open = entry.shown = shown_open ? 1 : 0;
  return entry;
}

}  // namespace

BrushControlCurrentCard& brush_control_current_card() {
  static BrushControlCurrentCard current;
  return current;
}

int16_t brush_control_card_id(const score_card_object* card) {
  return card != nullptr && card->card_index > 0 ? card->card_index : 0;
}

void collect_brush_control_cards(std::vector<score_card_object*>& out) {
  BrushControlCurrentCard& current = brush_control_current_card();
  for (const int16_t id : kBrushControlPaletteOrder) {
    score_card_object* card = score_card_at(id);
    if (card == nullptr) continue;
    if (current.id == 0) current = BrushControlCurrentCard{id, card};
    out.push_back(card);
  }
}

PaletteRecord*& brush_control_bar() {
  static PaletteRecord* bar = nullptr;
  return bar;
}

ShortRect& brush_control_column() {
  static ShortRect column{};
  return column;
}

void place_brush_control_bar() {
  PaletteRecord* bar = brush_control_bar();
  const ShortRect& column = brush_control_column();
  if (bar == nullptr || bar->window == nullptr || tbx_empty_rect(column)) return;
  tbx_move_window_frame(bar->window, column.left, column.top);
  ShortRect frame{};
  tbx_window_screen_rect(bar->window, kTbxStructureRect, &frame);
  const int over = (frame.right - frame.left) - (column.right - column.left);
  if (over <= 0) return;
  const ShortRect port = bar->window->port.portRect;
  bar->width = static_cast<int16_t>(port.right - port.left - over);
  bar->height = static_cast<int16_t>(port.bottom - port.top);
  tbx_size_window(bar->window, bar->width, bar->height, true);
  bar->content_rect = palette_content_rect(bar);
}

void show_current_brush_control_card() {
  PaletteRecord* bar = brush_control_bar();
  if (bar == nullptr) return;
  const score_card_object* current = brush_control_current_card().card;
  std::vector<CardStateEntry> entries;
  for (const score_card_object* card : palette_cards(bar)) {
    const bool wanted = card == current;
    if (wanted == !card->Hidden() && wanted == !card->closed) continue;
    entries.push_back(card_entry(card->card_index, wanted));
  }
  if (entries.empty()) return;
  entries.push_back(CardStateEntry{});
  regroup_palette_cards(bar, entries.data());
  fit_palette_window(bar, true, true);
}

void gather_brush_control_palettes(bool gather) {
  std::vector<CardWindowOrigin>& origins = gathered_origins();
  PaletteRecord* bar = brush_control_bar();
  if (!gather) {
    for (CardWindowOrigin& origin : origins) {
      regroup_palette_cards(origin.window, origin.cards.data());
      fit_palette_window(origin.window, true, false);
      give_back(origin);
      refresh_window_palette_menu_items(origin.window);
    }
    origins.clear();
    return;
  }
  if (bar == nullptr || !origins.empty()) return;
  BrushControlCurrentCard& current = brush_control_current_card();
  std::vector<CardStateEntry> moved;
  for (const int16_t id : kBrushControlPaletteOrder) {
    // Not every brush-control palette is built as a card yet; the ones that are still gather.
    score_card_object* card = score_card_at(id);
    if (card == nullptr) continue;
    PaletteRecord* from = card->palette;
    if (from != nullptr && from != bar &&
        std::none_of(origins.begin(), origins.end(), [from](const CardWindowOrigin& o) { return o.window == from; })) {
      CardWindowOrigin origin{from, from->window != nullptr && from->window->visible, 0, 0, {}};
      if (from->handlers != nullptr) {
        origin.recorded_shown = from->handlers->shown;
        origin.saved_visible = from->handlers->savedVisible;
      }
      const std::vector<score_card_object*> cards = palette_cards(from);
      origin.cards.resize(cards.size() + 1);
      describe_palette_cards(from, origin.cards.data());
      origins.push_back(std::move(origin));
    }
    if (current.id == 0) current = BrushControlCurrentCard{id, card};
    moved.push_back(card_entry(id, card == current.card));
  }
  moved.push_back(CardStateEntry{});
  regroup_palette_cards(bar, moved.data());
  fit_palette_window(bar, true, true);
  refresh_window_palette_menu_items(bar);
  // A window whose cards all went, or whose shown ones did, is out of the way.
  for (const CardWindowOrigin& origin : origins) {
    fit_palette_window(origin.window, true, false);
    const std::vector<score_card_object*> left = palette_cards(origin.window);
    if (std::all_of(left.begin(), left.end(), [](const score_card_object* card) { return card->Hidden(); }))
      put_away(origin);
  }
}
