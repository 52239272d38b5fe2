#include "text/font_names.h"

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"

FontNameRecord& font_name_record() {
  static FontNameRecord record;
  return record;
}

FontMenuState& font_menu_state() {
  static FontMenuState state;
  return state;
}

namespace {

int16_t g_text_settings_for = 0;

// Whether the text is one of the names the marked item passes over; the list is counted afresh
// for every item, its first missing entry ending it.
bool is_skipped_font_name(const unsigned char* text) {
  for (int16_t c = 1; has_indexed_string(kSkippedFontNamesList, c); ++c) {
    unsigned char entry[256] = {};
    get_indexed_pstring(entry, kSkippedFontNamesList, c);
    if (pstring_equal(entry, text)) return true;
  }
  return false;
}

// The record and its source exist before the registry's start-up load, as every named static
// source does.
[[maybe_unused]] FontNameRecord& g_published = font_name_record();

}  // namespace

int16_t choose_default_font_item() {
  FontMenuState& state = font_menu_state();
  if (!state.menu) return 1;
  int16_t count = tbx_count_menu_items(state.menu);
  if (count > kMarkedFontItemsExamined) count = kMarkedFontItemsExamined;
  for (int16_t item = 1; item <= count; ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(state.menu, item, text);
    if (is_skipped_font_name(text)) continue;
    if (item != state.marked_item) state.marked_item = item;
    return item;
  }
  return 1;
}

int32_t get_text_settings_for() { return g_text_settings_for; }

void set_text_settings_for(int16_t choice) { g_text_settings_for = choice; }
