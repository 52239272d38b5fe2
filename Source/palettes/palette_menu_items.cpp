/*
 * Translates between menu conditions, palette numbers and the records that show them, so that a
 * menu item follows its palette's visibility. A condition is turned into a palette through a fixed
 * table, the palette into a record either through its score card or through the numbered records,
 * and the record into a shown state and an item text. The refresh functions go the other way, from
 * a palette or window back to the conditions, and leave palettes above the built-in range to a
 * rebuild of the custom palette menu.
 */
#include "palettes/palette_menu_items.h"

#include <algorithm>
#include <array>

#include "Framework/StringTable.h"
#include "TbxWindowRecord.h"
#include "commands/custom/custom_palettes.h"
#include "commands/menu_conditions.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_commands.h"
#include "palettes/score_card_object.h"

namespace {

// Condition 126 + position names the palette of that position's item.
constexpr std::array<int16_t, kLastPaletteMenuCondition - kFirstPaletteMenuCondition + 1> kPaletteMenuTable = {
    1,  2,  9,  8,  24, 12, 13, 25, 14, 19, 18, 20, 17, 22, 26, 28, 23, 21, 27, 38, 39, 10,
    11, 43, 30, 31, 36, 37, 3,  4,  5,  6,  34, 33, 35, 32, 40, 41, -1, 42, 44, 45, -1, 46};

PaletteRecord* palette_record(int16_t palette) {
  // The existence check has to come first, as it guards the index into the numbered records.
  return palette_entry_exists(palette) ? palette_commands_state().numbered[static_cast<size_t>(palette)] : nullptr;
}

// A palette that is one page of a shared window shows only while its page is the current one.
bool palette_shown(int16_t palette, const PaletteRecord* record) {
  if (!palette_is_visible(record)) return false;
  const bool is_page = std::any_of(record->pages.begin(), record->pages.end(),
                                   [palette](const PalettePageRecord* page) { return page->id == palette; });
  // A record without a page of this id is judged by its window's visibility alone.
  return !is_page || record->current_page == palette;
}

void refresh_condition(int16_t condition) {
  std::wstring text;
  // Only the state is passed on; the text filled in by the call is dropped here.
  apply_menu_condition_value(condition, palette_menu_state(condition, text));
}

}  // namespace

int16_t palette_of_menu_condition(int16_t condition) {
  if (condition < kFirstPaletteMenuCondition || condition > kLastPaletteMenuCondition) return -1;
  // Condition 130 is position 4 and so gives palette 24.
  return kPaletteMenuTable[static_cast<size_t>(condition - kFirstPaletteMenuCondition)];
}

int16_t palette_menu_state(int16_t condition, std::wstring& text) {
  const int16_t palette = palette_of_menu_condition(condition);
  // A palette that is a score card shows while its card does in a window that shows.
  const score_card_object* card = palette < 0 ? nullptr : score_card_at(palette);
  // A score card takes precedence: its own palette is the record, and the numbered records are
  // consulted only when there is no card.
  const PaletteRecord* record = card ? card->palette : palette < 0 ? nullptr : palette_record(palette);
  if (!record) return 0;
  const bool shown = card ? !card->Hidden() && palette_is_visible(record) : palette_shown(palette, record);
  const int position = condition - kFirstPaletteMenuCondition;
  // Each position owns two consecutive strings, the hidden text before the shown one: position 0
  // uses 1 and 2, position 4 uses 9 and 10.
  text = StringTable::Instance()->Lookup(L"402", std::to_wstring(2 * position + (shown ? 2 : 1)));
  return shown ? 1 : 0;
}

void refresh_palette_menu_item(int16_t palette) {
  if (palette >= kLastBuiltInPalette + 1) {
    rebuild_custom_palette_menu();
    return;
  }
  // A built-in palette missing from the table, such as 7, has no item and is passed over without
  // effect.
  const auto it = std::find(kPaletteMenuTable.begin(), kPaletteMenuTable.end(), palette);
  if (it != kPaletteMenuTable.end())
    refresh_condition(static_cast<int16_t>(kFirstPaletteMenuCondition + (it - kPaletteMenuTable.begin())));
}

void refresh_all_palette_menu_items() {
  for (int16_t c = kFirstPaletteMenuCondition; c <= kLastPaletteMenuCondition; ++c) refresh_condition(c);
  rebuild_custom_palette_menu();
}

void refresh_window_palette_menu_items(PaletteRecord* record) {
  if (!record) return;
  // Cards and numbered records are searched separately, because a window may show palettes
  // registered in either way. Card indexes of 0 or below and those of custom palettes are left
  // out.
  for (const score_card_object* card : palette_cards(record))
    if (card->card_index > 0 && card->card_index < kFirstCustomPaletteCard) refresh_palette_menu_item(card->card_index);
  const auto& numbered = palette_commands_state().numbered;
  for (size_t n = 1; n < numbered.size(); ++n)
    if (numbered[n] == record) refresh_palette_menu_item(static_cast<int16_t>(n));
}
