// The text subsystem's font names: the program-wide font-name record, whose list of names is
// the data source "text-font-source" that the font menu (id 1033, "AbbrevFonts") shows one item
// per name, the menu's marked item, and the "Text Settings For" choice (0 the text itself, 1 its
// shadow) that the text palette's settings and the text colour selector address.
#pragma once

#include <cstdint>
#include <vector>

#include "Framework/DataSource.h"
#include "QZDynamicString.h"
#include "tbx_menu.h"

using FontNameList = Vantyr::Brisal::Framework::DataSource<std::vector<TQZDynamicString>>;

constexpr int16_t kFontMenuId = 1033;
// The font names to pass over when the font menu picks its marked item: 'Str#' 3006 items
// 1, 2, ... for as long as the string table holds them.
constexpr int16_t kSkippedFontNamesList = 3006;
// No item after this one is ever examined for the marked item.
constexpr int16_t kMarkedFontItemsExamined = 25;

// Made with the program's static objects and kept to the end of the process; besides the
// source it keeps two lists of the text subsystem's own.
struct FontNameRecord {
  FontNameList source{"text-font-source", std::vector<TQZDynamicString>(), false};
  std::vector<TQZDynamicString> family_names;
  std::vector<TQZDynamicString> style_names;
};
FontNameRecord& font_name_record();

struct FontMenuState {
  TbxMenuHandle menu = nullptr;
  int16_t marked_item = 1;  // counted from 1
};
FontMenuState& font_menu_state();

// After the font menu was refilled (and its marked item set to 1): the first of its first 25
// items that is none of the names to pass over becomes the marked item, and is returned; 1 when
// every item is passed over or the menu is empty, the marked item then left alone.
int16_t choose_default_font_item();

// The "Text Settings For" choice, widened; 0 until the text subsystem first changes it.
int32_t get_text_settings_for();
void set_text_settings_for(int16_t choice);
