/*
 * Picks the small font and the interface font from string lists on first use and keeps both
 * choices in globals, so that later calls only set the port's font and size. Names become numbers
 * through the layer or the fixed table, and missing items fall back to constants.
 * font_strings_number stands apart and reads its item afresh at each call.
 */
#include "app/graphics/interface_fonts.h"

#include <cstring>

#include "app/text/string_lists.h"
#include "QZCharset.h"
#include "tbx_port.h"
#include "tbx_text.h"

FontChoice g_small_font;
FontChoice g_ui_font;

const FontNameRow kInterfaceFontNames[7] = {
    {"applFont", 1}, {"systemFont", 0}, {"geneva", 3}, {"monaco", 4},
    {"times", 20},   {"helvetica", 21}, {"symbol", 23},
};

namespace {

// An item that no source holds reads as empty here: its miss form is no font name, and read as
// a number it would give a font size of 0.
bool read_item(int16_t list, int16_t index, unsigned char* out) {
  // Zeroing the length byte lets fill_small_font test the name after its second read, whose result
  // it ignores.
  if (!get_indexed_pstring(out, list, index)) out[0] = 0;
  return out[0] != 0;
}

int16_t item_number_or(int16_t list, int16_t index, int16_t fallback) {
  unsigned char text[256];
  if (!read_item(list, index, text)) return fallback;
  int32_t value = 0;
  tbx_pstr_to_number(text, &value);
  return static_cast<int16_t>(value);
}

int16_t table_number_of(const unsigned char* name, int16_t fallback) {
  char cname[256];
  tbx_pstr_to_cstr(name, cname);
  return font_number_from_table(cname, fallback);
}

void fill_small_font() {
  if (g_small_font.filled()) return;
  unsigned char name[256];
  int16_t size_list = kFontStrings;
  int16_t number = kDefaultSmallFont;
  // Name and size come from the same list: without a name in the first, the size is read from the
  // fallback list too, even if the first holds one.
  if (!read_item(kFontStrings, kSmallFontNameItem, name)) {
    size_list = kFallbackFontStrings;
    read_item(kFallbackFontStrings, kSmallFontNameItem, name);
  }
  if (name[0] != 0) {
    number = tbx_font_number_from_name(name);
    // A result of 0 goes to the table, where "systemFont" gives 0 again and an unlisted name gives
    // 4.
    if (number == 0) number = table_number_of(name, kDefaultSmallFont);
  }
  g_small_font.number = number;
  g_small_font.size = item_number_or(size_list, kSmallFontSizeItem, kDefaultSmallFontSize);
}

}  // namespace

int16_t font_number_from_table(const char* name, int16_t fallback) {
  for (const FontNameRow& row : kInterfaceFontNames) {
    if (std::strcmp(row.name, name) == 0) return row.number;
  }
  return fallback;
}

bool font_strings_number(int16_t index, int32_t* value) {
  unsigned char text[256];
  if (!read_item(kFontStrings, index, text)) return false;
  int32_t parsed = 0;
  tbx_pstr_to_number(text, &parsed);
  *value = parsed;
  return true;
}

int16_t small_font_size() {
  fill_small_font();
  return g_small_font.size;
}

int16_t small_font_number() {
  fill_small_font();
  return g_small_font.number;
}

void use_small_font() {
  fill_small_font();
  tbx_set_text_font(g_small_font.number);
  tbx_set_text_size(g_small_font.size);
}

void use_ui_font() {
  if (!g_ui_font.filled()) {
    const bool japanese = QZIsJapanSystem();
    const int16_t fallback = japanese ? kDefaultUiFontJapanese : kDefaultUiFont;
    unsigned char name[256];
    // Only the table is asked here, not the layer. A missing item gives 1 on a Japanese system and
    // 3 elsewhere; an unlisted name gives 3 on both.
    g_ui_font.number = read_item(kFontStrings, japanese ? kUiFontNameItemJapanese : kUiFontNameItem, name)
                           ? table_number_of(name, kDefaultUiFont)
                           : fallback;
    g_ui_font.size =
        item_number_or(kFontStrings, japanese ? kUiFontSizeItemJapanese : kUiFontSizeItem, kDefaultUiFontSize);
  }
  tbx_set_text_font(g_ui_font.number);
  tbx_set_text_size(g_ui_font.size);
}
