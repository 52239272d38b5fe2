#include <algorithm>
#include <vector>

#include "palettes/CardDescriptor.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr ShortRect kNewGroupWindowRect{0, 0, 200, 200};

}  // namespace

void apply_layout_card_groups() {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record) return;
  for (const PaletteLayoutEntry& entry : record->entries) {
    if (!entry.card_window) continue;
    std::vector<CardDescriptor> cards;
    for (const CardStateEntry& state : entry.cards) {
      if (state.palette_index == 0 || cards.size() == static_cast<size_t>(kLayoutCardsPerEntry)) break;
      CardDescriptor card;
      card.source_window_id = kPageStoreWindowId;
      card.palette_index = static_cast<int16_t>(state.palette_index);
      card.menu_id = state.menu_id;
      card.open = state.open;
      card.shown = state.shown;
      card.content_height = state.content_height;
      cards.push_back(card);
    }
    if (!cards.empty()) build_card_palette_window(entry.id, static_cast<int16_t>(cards.size()), cards.data());
  }
}

void default_card_arrangement() {
  const CardStateEntry* group = kDefaultCardArrangement;
  const CardStateEntry* const end = kDefaultCardArrangement + kDefaultCardArrangementRows;
  for (int16_t id = kFirstCardWindowId; group < end; ++id) {
    std::vector<PaletteRecord*>& table = palette_window_table();
    PaletteRecord* window = static_cast<size_t>(id) < table.size() ? table[static_cast<size_t>(id)] : nullptr;
    // A group none of whose cards exists would only get a window to dispose of again.
    bool any_card = false;
    for (const CardStateEntry* row = group; row < end && row->palette_index != 0; ++row)
      if (row->palette_index <= INT16_MAX && score_card_at(static_cast<int16_t>(row->palette_index))) any_card = true;
    if (!window && any_card) window = new_scrolling_palette_window(kNewGroupWindowRect);
    if (window && window->window) {
      window->width = kCardWindowWidthBeyondBar;
      tbx_size_window(window->window, window->width, window->height, true);
      regroup_palette_cards(window, group);
    }
    while (group < end && group->palette_index != 0) ++group;
    ++group;  // past the group's end row
  }
  // A copy: disposing of a window clears its slot.
  const std::vector<PaletteRecord*> table = palette_window_table();
  for (size_t slot = kFirstCardWindowId; slot < table.size(); ++slot) {
    PaletteRecord* window = table[slot];
    if (!window) continue;
    // A window of hidden cards keeps them; only one left without a card goes.
    if (palette_cards(window).empty()) {
      dispose_palette_window(window);
      continue;
    }
    if (!fit_palette_window(window, true, true)) continue;
    layout_palette_cards(window, nullptr, 0);
    update_palette_scroll_bar(window, true);
    redraw_palette_rect(window, nullptr, 0);
  }
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record) return;
  for (const PaletteLayoutEntry& entry : record->entries) {
    if (!entry.card_window) continue;
    for (const CardStateEntry& state : entry.cards) {
      if (state.palette_index == 0) break;
      if (!state.shown || state.palette_index > INT16_MAX) continue;
      if (score_card_object* card = score_card_at(static_cast<int16_t>(state.palette_index)))
        set_palette_window_shown(card->palette, true, true, false);
    }
  }
}
