// The two interface fonts that dialogs and legacy controls draw with, chosen once per run from
// the localised string lists, and the interface's font names as layer font numbers.
#pragma once

#include <cstdint>

struct FontChoice {
  int16_t number = -1;
  int16_t size = -1;
  bool filled() const { return number != -1 && size != -1; }
};

// Filled on first use and kept for the run.
extern FontChoice g_small_font;
extern FontChoice g_ui_font;

struct FontNameRow {
  const char* name;  // compared byte for byte, letter case significant
  int16_t number;
};
extern const FontNameRow kInterfaceFontNames[7];

// The number of a NUL-terminated name in the table, or fallback.
int16_t font_number_from_table(const char* name, int16_t fallback);

int16_t small_font_size();
int16_t small_font_number();
// Make the font current on the current port.
void use_small_font();
void use_ui_font();

// Where the fonts are named.
constexpr int16_t kFontStrings = 16031;
constexpr int16_t kFallbackFontStrings = 31;
constexpr int16_t kSmallFontNameItem = 10;
constexpr int16_t kSmallFontSizeItem = 11;
constexpr int16_t kUiFontSizeItem = 18;
constexpr int16_t kUiFontSizeItemJapanese = 19;
constexpr int16_t kUiFontNameItem = 20;
constexpr int16_t kUiFontNameItemJapanese = 21;
constexpr int16_t kDefaultSmallFont = 4;
constexpr int16_t kDefaultSmallFontSize = 9;
constexpr int16_t kDefaultUiFont = 3;
constexpr int16_t kDefaultUiFontJapanese = 1;
constexpr int16_t kDefaultUiFontSize = 10;
// Text sizes of labels and legacy controls in the same list.
constexpr int16_t kLabelSizeItem = 12;
constexpr int16_t kSmallLabelSizeItem = 13;
constexpr int16_t kSliderTextSizeItem = 16;

// Item index of the font string list read as a decimal number; false (value untouched) when
// the item is missing or empty.
bool font_strings_number(int16_t index, int32_t* value);
