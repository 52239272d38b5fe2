/*
 * Keeps the short font menu, the published list of names and the current text layer's font in step
 * with the keyboard script. The functions share one FontMenuState, in which fonts[i], names[i] and
 * menu item i + 1 belong together. rebuild_font_menu fills the lists first, then the menu, then
 * the pop-ups. A choice first moves current_item; apply_font_menu_choice compares it with
 * checked_item, and a difference means a choice not yet acted on. A chosen font reaches the layer
 * as an undo step, followed by a redraw and a note of the changed settings.
 */
#include "text/font_names.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "QZFont.h"
#include "tbx_text.h"
#include "tbx_port.h"
#include "text/TextRecord.h"
#include "text/fonts/FontCollection.h"
#include "text/text_commands.h"
#include "text/font_selector.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "text/text_palette.h"
#include "text/text_parameter_command.h"
#include "text/text_record.h"

// The record is built on the first call, so static objects elsewhere can use it whatever order
// they are made in.
FontNameRecord& font_name_record() {
  static FontNameRecord record;
  return record;
}

FontMenuState& font_menu_state() {
  static FontMenuState state;
  return state;
}

namespace {

// Whether the text is one of the names the marked item passes over; the list is counted afresh
// for every item, its first missing entry ending it.
bool is_skipped_font_name(const unsigned char* text) {
  // Indexed strings count from 1, and the list needs no stored length: the first index that is not
  // there ends the search.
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

// Walks the menu from the top and stops at the first name not passed over: if items 1 and 2 are on
// the list and item 3 is not, the result is 3. The check marks are left to the caller.
int16_t choose_default_font_item() {
  FontMenuState& state = font_menu_state();
  if (!state.menu) return 1;
  int16_t count = tbx_count_menu_items(state.menu);
  if (count > kMarkedFontItemsExamined) count = kMarkedFontItemsExamined;
  for (int16_t item = 1; item <= count; ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(state.menu, item, text);
    if (is_skipped_font_name(text)) continue;
    if (item != state.current_item) state.current_item = item;
    return item;
  }
  return 1;
}

namespace {

constexpr int16_t kFontChangeOperation = 314;
// Message 2 of list 1: the text could not take the font.
constexpr int16_t kFontRefusedAlert = 2;
constexpr int16_t kNoFontAlert = 2;  // the selector could not be had, or the font not set
constexpr int32_t kShiftJisCharset = 128;
// A Pascal string: the first byte is the length, 11. The literal is split because the letters
// after \x0B are hexadecimal digits and would otherwise be read as part of the escape.
const unsigned char kFontMenuTitle[] = "\x0B" "AbbrevFonts";
const unsigned char kBlankItem[] = "\x01" " ";
const unsigned char kSeparatorItem[] = "\x01" "-";

int32_t keyboard_script() { return tbx_get_script_variable(kTbxScriptVarKeyboardScript); }

std::vector<TQZDynamicString> listed_names() { return font_name_record().source.GetValue(); }

// The control counts from 0 and the menu from 1, so item 1 is shown as value 0.
void show_current_item() {
  set_bound_controls_short(kTextFontControl, static_cast<int16_t>(font_menu_state().current_item - 1), false);
}

// The old mark is cleared before the new one is set, so with from equal to to the item ends up
// checked. -1 stands for no item on either side.
void move_check(int16_t from, int16_t to) {
  TbxMenuHandle menu = font_menu_state().menu;
  if (from != -1) tbx_check_menu_item(menu, from, false);
  if (to != -1) tbx_check_menu_item(menu, to, true);
}

void set_item_name(int16_t item, const TQZString& name) {
  unsigned char text[256] = {};
  name.ToPPtr(text);
  tbx_set_menu_item_text(font_menu_state().menu, item, text);
}

// Callers use text_record without a test of their own, so a layer that is not text, or has no
// record yet, counts as no layer.
text_cruiser* current_text_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  auto* text = item && item->kind == kind_text ? dynamic_cast<text_cruiser*>(item) : nullptr;
  return text && text->text_record ? text : nullptr;
}

}  // namespace

bool font_supports_script(const TQZFont* font, int32_t script) {
  CFont* f = font_collection().FontOf(const_cast<TQZFont*>(font));
  return f && f->SupportsScript(static_cast<int16_t>(script));
}

// A script other than the one last built for empties only the local copy of the names; the
// published list keeps its old value until SetValue at the end. If no font qualifies the list
// stays empty, and the next call builds again.
bool build_font_name_list() {
  FontMenuState& state = font_menu_state();
  const int32_t script = keyboard_script();
  std::vector<TQZDynamicString> names = listed_names();
  if (!names.empty() && script != state.build_script) names.clear();
  state.build_script = script;
  if (!names.empty()) return false;
  state.item_count = 0;
  state.current_item = 1;
  state.checked_item = -1;
  state.fonts.clear();
  TFontList* list = TFontList::GetFontList();
  for (size_t i = 0; list && i < list->Count(); ++i) {
    TQZFont* font = list->At(i);
    if (!font || (font->FontType() != TQZFont::kTrueType && font->FontType() != TQZFont::kType1)) continue;
    if (!font_supports_script(font, script)) continue;
    // The check comes after the filters, so the extra items appear only when a 26th suitable font
    // exists: 25 such fonts give 25 items, 26 or more give 25 fonts, the separator and the
    // selector item, 27 in all. state.fonts gets no entry for the last two.
    if (names.size() == static_cast<size_t>(kFontMenuFonts)) {
      unsigned char selector[256] = {};
      get_indexed_pstring(selector, kFontMenuTextsList, 1);
      TQZDynamicString separator, opener;
      separator.FromPPtr(kSeparatorItem);
      opener.FromPPtr(selector);
      names.push_back(separator);
      names.push_back(opener);
      state.item_count = static_cast<int16_t>(state.item_count + 2);
      break;
    }
    names.emplace_back(font->Name().Wide());
    state.fonts.push_back(font);
    ++state.item_count;
  }
  state.checked_item = state.current_item;
  // The source tells its listeners of a changed list only.
  font_name_record().source.SetValue(names);
  return true;
}

void rebuild_font_menu() {
  FontMenuState& state = font_menu_state();
  const int32_t script = keyboard_script();
  bool new_script = false;
  if (state.menu && script != state.build_script) {
    // Items are deleted from the last to the first, because deleting one renumbers those after it.
    for (int16_t item = tbx_count_menu_items(state.menu); item >= 1; --item) tbx_delete_menu_item(state.menu, item);
    new_script = true;
  } else if (!state.menu) {
    state.menu = tbx_create_menu(kFontMenuId, kFontMenuTitle);
    if (!state.menu) return;
    tbx_install_menu(state.menu, -1);
  }
  // On a change of script the menu has been emptied above; here the deletion serves a menu that is
  // refilled because nothing was listed.
  if (build_font_name_list()) {
    state.current_item = 1;
    state.checked_item = -1;
    for (int16_t item = tbx_count_menu_items(state.menu); item >= 1; --item) tbx_delete_menu_item(state.menu, item);
    const std::vector<TQZDynamicString> names = listed_names();
    for (size_t i = 0; i < names.size(); ++i) {
      // The item after the 25th font divides the fonts from the selector item: appended as its
      // own text it becomes a dividing line that cannot be chosen, where a name set on a blank
      // item would show a "-" that opened the selector.
      if (i == static_cast<size_t>(kFontMenuFonts)) {
        tbx_append_menu_item(state.menu, kSeparatorItem);
        continue;
      }
      // The name is set on a blank item and not appended, so that no character in it is read as a
      // menu meta-character.
      tbx_append_menu_item(state.menu, kBlankItem);
      set_item_name(static_cast<int16_t>(i + 1), names[i]);
    }
    // The default is chosen only once the items have their names, since it is the menu's own text
    // that is compared.
    choose_default_font_item();
    tbx_check_menu_item(state.menu, state.current_item, true);
    state.checked_item = state.current_item;
  }
  const bool has_items = tbx_count_menu_items(state.menu) > 0;
  // Each pop-up gets the menu and the current item before its marks are synchronised, as an
  // earlier menu may have gone or its items been replaced.
  for (LegacyPopup* popup : state.popups) {
    popup->menu = state.menu;
    if (popup->value_ptr) *popup->value_ptr = state.current_item;
    if (!has_items) {
      popup_disable(popup);
      continue;
    }
    if (!popup->enabled) popup_enable(popup);
    popup_sync_marks(popup, 1);
  }
  // A refill leaves current_item and checked_item equal, and then this call returns at once. It
  // has work to do when the two differ, as after set_font_menu_index.
  if (has_items && !state.popups.empty()) apply_font_menu_choice();
  show_current_item();
  // new_script is set only when an existing menu was built for another script, so the first making
  // of the menu leaves the layer's font alone.
  if (new_script) apply_current_font_to_text_layer();
}

void release_font_menu() {
  FontMenuState& state = font_menu_state();
  if (!state.menu) return;
  // The pop-ups let go of the menu before it is freed, so none keeps a dead handle. They stay
  // registered and get the next menu from rebuild_font_menu.
  for (LegacyPopup* popup : state.popups) popup->menu = nullptr;
  tbx_uninstall_menu(kFontMenuId);
  tbx_free_menu(state.menu);
  state.menu = nullptr;
  state.build_script = -1;
}

void rebuild_font_menu_when_script_changed() {
  if (keyboard_script() != font_menu_state().build_script) rebuild_font_menu();
}

void make_font_current(TQZFont* font) {
  FontMenuState& state = font_menu_state();
  if (!font || !state.menu || listed_names().empty()) return;
  // A font that cannot show the present script would not fit the list, so the keyboard script is
  // switched to one for the font and the menu rebuilt before the font is looked up.
  if (!font_supports_script(font, keyboard_script())) {
    tbx_set_keyboard_script(static_cast<int16_t>(font->WindowsCharset() == kShiftJisCharset ? kTbxScriptJapanese
                                                                                             : kTbxScriptRoman));
    rebuild_font_menu();
  }
  const auto listed = static_cast<int>(std::min<size_t>(state.fonts.size(), static_cast<size_t>(kFontMenuFonts)));
  int found = -1;
  for (int i = listed - 1; i >= 0 && found < 0; --i)
    if (state.fonts[static_cast<size_t>(i)] == font) found = i;
  if (found >= 0) {
    state.current_item = static_cast<int16_t>(found + 1);
  } else {
    // The font takes the first place; the others move down and the last of the 25 goes.
    std::vector<TQZDynamicString> names = listed_names();
    const auto fonts = static_cast<size_t>(listed);
    if (fonts == static_cast<size_t>(kFontMenuFonts)) {
      // Taking out index 24 and inserting at the front keeps the length: 27 names become 26 and
      // then 27 again, with the separator and the selector item back at 25 and 26.
      names.erase(names.begin() + kFontMenuFonts - 1);
      state.fonts.pop_back();
    } else {
      // With fewer than 25 fonts there is no separator, so the new blank item at the end simply
      // becomes the last font's place.
      ++state.item_count;
      tbx_append_menu_item(state.menu, kBlankItem);
    }
    names.insert(names.begin(), TQZDynamicString(font->Name().Wide()));
    state.fonts.insert(state.fonts.begin(), font);
    for (size_t i = 0; i < std::min(names.size(), static_cast<size_t>(kFontMenuFonts)); ++i)
      set_item_name(static_cast<int16_t>(i + 1), names[i]);
    font_name_record().source.SetValue(names);
    state.current_item = 1;
  }
  // Check marks belong to item positions, not to names. After the names have moved down, the old
  // position is still the one to clear.
  move_check(state.checked_item, state.current_item);
  state.checked_item = state.current_item;
  show_current_item();
}

void apply_font_menu_choice() {
  FontMenuState& state = font_menu_state();
  if (!state.menu || state.current_item == state.checked_item) return;
  move_check(state.checked_item, state.current_item);
  // Only items with a font behind them pass: with 25 fonts and 27 items, item 27 goes on to the
  // selector below.
  if (state.current_item >= 1 && state.current_item <= std::min<int16_t>(kFontMenuFonts, state.item_count) &&
      static_cast<size_t>(state.current_item) <= state.fonts.size()) {
    state.checked_item = state.current_item;
    apply_current_font_to_text_layer();
    return;
  }
  // The selector item: the font is chosen in the font selector, which gives it to the current
  // text layer as the user picks; without a choice the check goes back to the font that had it.
  TbxCGrafPort* saved_port = tbx_current_port();
  BrslEditArea* area = current_edit_area();
  text_cruiser* text = current_text_layer();
  CFontSelector* selector = open_font_selector(area ? area->GetToolboxWindow() : nullptr, text);
  // Without a selector chosen stays null, so the check is put back below, and close_font_selector
  // accepts the null pointer.
  if (!selector) error_alert(kNoFontAlert);
  TQZFont* chosen = selector && selector->RunModal(true) ? selector->SelectedFont() : nullptr;
  if (chosen) {
    make_font_current(chosen);
    // The selector changed the layer; the session script takes the font with its other settings.
    if (text && text->text_record && text->text_record->font == chosen) record_text_parameter_change(text);
  } else {
    // checked_item still holds the item that had the check before the selector opened, since only
    // the marks were moved.
    move_check(state.current_item, state.checked_item);
    state.current_item = state.checked_item;
    show_current_item();
  }
  close_font_selector(selector);
  tbx_set_current_port(saved_port);
}

void apply_current_font_to_text_layer() {
  text_cruiser* text = current_text_layer();
  TQZFont* font = current_font_menu_font();
  if (!text || !font) return;
  TextRecord& record = *text->text_record;
  // A layer that already has the font is left alone, so choosing it again adds no undo step.
  if (record.font == font) return;
  // The undo step is complete before the record changes, so that it holds the old font.
  begin_layer_list_undo(kFontChangeOperation, current_canvas);
  note_text_undo(text);
  end_undo_checkpoint();
  // The old bounds are kept because the new font may change the layer's size, and the redraw has
  // to cover the place it leaves.
  const ShortRect before = text->bounds;
  if (record.set_font(font) < 0) error_alert(kFontRefusedAlert);
  record.refresh_layer();
  redraw_text_layer_change(text, before, false);
  record_text_parameter_change(text);
  set_document_changed(current_canvas->document_changed, true);
}

// Only moves the current item; the check mark and the layer follow when apply_font_menu_choice
// runs.
void set_font_menu_index(int16_t item) {
  font_menu_state().current_item = item;
  show_current_item();
}

TQZFont* current_font_menu_font() {
  const FontMenuState& state = font_menu_state();
  if (!state.menu || state.fonts.empty()) return nullptr;
  const int16_t item = state.current_item <= 0 ? 1 : state.current_item;
  // The separator and the selector item lie past the end of fonts and give null: with 25 fonts,
  // item 27 has none.
  return static_cast<size_t>(item) <= state.fonts.size() ? state.fonts[static_cast<size_t>(item - 1)] : nullptr;
}

void register_font_popup(LegacyPopup* popup) {
  if (!popup) return;
  std::vector<LegacyPopup*>& popups = font_menu_state().popups;
  // A pop-up registered twice is kept once. The rebuild that follows hands it the menu at once.
  if (std::find(popups.begin(), popups.end(), popup) == popups.end()) popups.push_back(popup);
  rebuild_font_menu();
}

void unregister_font_popup(LegacyPopup* popup) { std::erase(font_menu_state().popups, popup); }

// The palette stores the choice the other way round: settings_target 1 is choice 0, the text, and
// 0 is choice 1, the shadow. The setter below turns it back with the same subtraction.
int32_t get_text_settings_for() { return 1 - text_palette_state().settings_target; }

void set_text_settings_for(int16_t choice) { set_text_settings_target(static_cast<int16_t>(1 - choice)); }
