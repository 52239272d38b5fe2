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

class TQZFont;
struct LegacyPopup;

constexpr int16_t kTextFontControl = 316;
// At most this many fonts are listed; more are reached through the font selector's item.
constexpr int16_t kFontMenuFonts = 25;
// Item 1 names the item that opens the font selector.
constexpr int16_t kFontMenuTextsList = 3002;

// The font menu of the text tool, "AbbrevFonts": the fonts that can show the keyboard script, as
// a short list whose first place goes to a font picked in the selector. Its names are the value of
// "text-font-source" (font_name_record().source); the fonts, in the same order, are not owned.
struct FontMenuState {
  TbxMenuHandle menu = nullptr;  // made by the first rebuild
  int16_t current_item = 1;      // counted from 1
  int16_t checked_item = -1;     // the item with the check mark, -1 for none
  int32_t build_script = -1;     // the keyboard script the lists were built for
  int16_t item_count = 0;        // fonts, and the separator and selector item when present
  std::vector<TQZFont*> fonts;
  std::vector<LegacyPopup*> popups;  // the pop-ups that show the menu; not owned
};
FontMenuState& font_menu_state();

// Whether the font can show text in the script, as its font object answers.
bool font_supports_script(const TQZFont* font, int32_t script);
// Lists the program's fonts afresh when the keyboard script changed since the last build (or
// nothing is listed); true when the lists were rebuilt.
bool build_font_name_list();
// Makes the menu (id 1033) on first use, fills it again when the lists were rebuilt, marking the
// starting item; then the pop-ups show it (disabled while it is empty) and control 316 the
// current item; a change of script gives the current text layer the new current font.
void rebuild_font_menu();
// Between events: the rebuild only once the keyboard script is no longer the one the menu was
// built for.
void rebuild_font_menu_when_script_changed();
// At the end of a run: the font menu goes, and the pop-ups that showed it show none.
void release_font_menu();
// The font becomes the current and checked item, taking the first place when it is not listed.
void make_font_current(TQZFont* font);
// Acts on the current item: a font is checked and given to the current text layer; the selector
// item opens the font selector, and without one the check goes back where it was.
void apply_font_menu_choice();
// The current text layer takes the font of the current item.
void apply_current_font_to_text_layer();
void set_font_menu_index(int16_t item);
// The font of the current item (the first font for item 0); null without a menu.
TQZFont* current_font_menu_font();
// The pop-up shows the font menu from now on.
void register_font_popup(LegacyPopup* popup);
// The pop-up is going: the font menu no longer reaches it (nothing for a pop-up never registered).
void unregister_font_popup(LegacyPopup* popup);

// After the font menu was refilled (and its current item set to 1): the first of its first 25
// items that is none of the names to pass over becomes the current item, and is returned; 1 when
// every item is passed over or the menu is empty, the current item then left alone.
int16_t choose_default_font_item();

// The "Text Settings For" choice, widened; 0 until the text subsystem first changes it.
int32_t get_text_settings_for();
void set_text_settings_for(int16_t choice);
