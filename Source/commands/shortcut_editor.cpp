#include "commands/shortcut_editor.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "QZCharset.h"
#include "clock.h"
#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_position.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/files/resource_files.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/text/ui_texts.h"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "commands/shortcut_keys.h"
#include "commands/shortcut_sets.h"
#include "content/contents_manager.h"
#include "files/safe_file_write.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/preferences/preferences_panel.h"

namespace {

constexpr int16_t kTextList = 298;
constexpr int16_t kConflictText = 1, kHtmlPromptText = 4, kShortcutTitleText = 5, kCommandTitleText = 6;
constexpr int16_t kReservedText = 41;
constexpr int16_t kRevertAlert = 229, kFactoryAlert = 230;
constexpr int16_t kFirstPageResult = 3;
// How long, on the virtual clock of a run without a display, the dialog waits for input.
constexpr uint64_t kUnattendedPatienceMs = 60 * 1000;

// Items of the dialog.
constexpr int16_t kOk = 1, kCancel = 2, kRevert = 4, kFactory = 5, kAcceptAndGo = 6, kAccept = 7, kUndo = 8;
constexpr int16_t kList = 9, kBarPopup = 11, kSetPopup = 14, kImportSet = 15, kSaveAsNewSet = 16, kExportSet = 17;
constexpr int16_t kExportHtml = 18, kDeleteSet = 19, kPagePopup = 21, kStatus = 24, kItemCount = 24;
constexpr std::array<int16_t, 3> kEtchedItems{3, 12, 20};
// The picture buttons over items 15 to 19 and their pictures.
constexpr int16_t kFirstPictureItem = 15, kFirstPicture = 805, kPictureButtons = 5;
constexpr int16_t kPictureButtonMode = 3;

constexpr const char* kSeparatorGuid = "MenuFile|(-";
constexpr const char* kBarGuids[5] = {"", "MainBrisalMenuBar", "PaletteMenus", "Toolbox", "MenuOtherMenuBar"};
// find_row_of_item looks through the bars in this order.
constexpr std::array<int16_t, 4> kSearchOrder{kEditorMainBar, kEditorToolbox, kEditorPaletteMenus, kEditorOtherBar};

uint32_t& next_row_id() {
  static uint32_t id = 1;
  return id;
}

std::array<ShortcutRowMap, 5>& row_maps() {
  static std::array<ShortcutRowMap, 5> maps;
  return maps;
}

const ItemData* item_of(const std::string& guid) { return find_item_data_by_name(guid); }

uint32_t key_of(const std::string& guid) { return shortcut_key_for_item(item_of(guid)); }

std::string wide_to_system(const std::wstring& text) { return w_to_mb(text); }

// Length-prefixed, cut at 255 bytes.
void to_pstr(const std::string& bytes, unsigned char* out) {
  out[0] = static_cast<unsigned char>(std::min<size_t>(bytes.size(), 255));
  std::memcpy(out + 1, bytes.data(), out[0]);
}

std::string pstr_bytes(const unsigned char* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string list_text(int16_t index) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, kTextList, index);
  return pstr_bytes(text);
}

// The template's "%s" marks filled in order with the texts (marks beyond them stay empty), cut
// to the 255 characters an item text holds.
std::string fill_texts(const std::string& format, const std::vector<std::string>& texts) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < texts.size()) out += texts[next];
      ++next;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out.substr(0, 255);
}

std::string key_text(uint32_t key_word) { return wide_to_system(list_key_text(key_word)).substr(0, 255); }

// The menu text of an item in the system character set ("&" markers kept), at most 255 bytes.
std::string menu_text(const std::string& guid) {
  std::wstring text;
  if (!look_up_ui_text(guid.c_str(), text)) return {};
  return wide_to_system(text).substr(0, 255);
}

// The dialog while it runs: the callbacks of the list reach its items through it.
struct EditorDialog {
  TbxDialogPtr dialog = nullptr;
  TbxControlHandle list = nullptr;
  std::array<void*, kItemCount + 1> items{};
  LegacyPopup page_popup, bar_popup, set_popup;
  TbxMenuHandle set_menu = nullptr;
  int16_t bar = kEditorMainBar;
  int16_t set_item = 1;
  int16_t page = kFirstPageResult;
  ShortcutChange change;
};

EditorDialog*& running() {
  static EditorDialog* dialog = nullptr;
  return dialog;
}

void grey(EditorDialog& d, int16_t item, bool greyed) {
  if (auto* control = static_cast<TbxControlHandle>(d.items[static_cast<size_t>(item)]))
    tbx_set_control_highlight(control, greyed ? kTbxHiliteDimmed : kTbxHiliteActive);
}

void set_status(EditorDialog& d, const std::string& text) {
  unsigned char p[256];
  to_pstr(text, p);
  tbx_set_item_text(d.items[kStatus], p);
}

void redraw_row(TbxControlHandle list, uint32_t row) {
  if (!row) return;
  const ShortcutRowMap& map = *current_shortcut_rows();
  auto it = map.find(row);
  const uint32_t parent = it == map.end() ? 0 : it->second.parent;
  TbxListRowId id = row;
  tbx_update_list_rows(list, 1, &id, parent, kShortcutColumn);
}

void set_pending_text(const std::string& text) {
  ShortcutEditingState& s = shortcut_editing_state();
  if (s.pending_text) tbx_release_text(s.pending_text);
  unsigned char p[256];
  to_pstr(text, p);
  s.pending_text = tbx_text_from_pstr(p);
}

// The key word of a key-down event: its character (lower case), the key code beside a character
// outside the printable range, and the modifiers.
uint32_t key_word_of(const TbxEventRecord& e) {
  return shortcut_key_word(static_cast<uint8_t>(e.message & 0xFF), static_cast<uint8_t>((e.message >> 8) & 0xFF),
                           e.modifiers);
}

bool is_bar_number(int16_t bar) { return bar >= kEditorMainBar && bar <= kEditorOtherBar; }

// Binds the edited item's new key (taking the old one off first) and redraws what changed.
void accept_pending(EditorDialog& d, bool go_to_owner) {
  ShortcutEditingState& s = shortcut_editing_state();
  const ShortcutChangeHalf& edited = d.change.edited;
  const ShortcutChangeHalf& owner = d.change.displaced;
  if (edited.key_taken) remove_shortcut(edited.key_taken);
  set_shortcut(edited.key_given, edited.guid);
  const bool has_owner = !owner.guid.empty();
  if (has_owner && owner.bar == d.bar) redraw_row(d.list, owner.row);
  s.pending = false;
  if (go_to_owner) s.capturing = false;
  redraw_row(d.list, s.edited_row);
  if (go_to_owner && has_owner) {
    if (owner.bar != d.bar && is_bar_number(owner.bar)) {
      d.bar = owner.bar;
      switch_list_to_bar(d.list, d.bar);
      popup_invalidate(&d.bar_popup);
      popup_sync_marks(&d.bar_popup, 1);
    }
    if (owner.row) reveal_row(d.list, owner.row, true);
  }
  grey(d, kAcceptAndGo, true);
  grey(d, kAccept, true);
  grey(d, kUndo, false);
  grey(d, kRevert, false);
  set_status(d, " ");
}

void capture_key(EditorDialog& d, const TbxEventRecord& e) {
  ShortcutEditingState& s = shortcut_editing_state();
  if (!s.capturing) return;
  const uint32_t word = key_word_of(e);
  const std::string text = key_text(word);
  if (is_reserved_key(word)) {
    set_status(d, fill_texts(list_text(kReservedText), {text}));
    grey(d, kAccept, true);
    grey(d, kAcceptAndGo, true);
    return;
  }
  ShortcutRowMap& map = *current_shortcut_rows();
  const ShortcutEditorRow& row = map[s.edited_row];
  const uint32_t old_word = key_of(row.guid);
  d.change.edited = ShortcutChangeHalf{row.guid, s.edited_row, word, old_word, d.bar};
  d.change.displaced = ShortcutChangeHalf{};
  const std::string owner = word == old_word ? std::string() : shortcut_item(word);
  grey(d, kAccept, false);
  if (!owner.empty()) {
    int16_t bar = d.bar;
    const uint32_t owner_row = find_row_of_item(owner, &bar);
    d.change.displaced = ShortcutChangeHalf{owner, owner_row, 0, word, bar};
    grey(d, kAcceptAndGo, false);
    const std::string name = menu_text(owner);
    set_status(d, fill_texts(list_text(kConflictText), {text, name, name}));
  } else {
    set_status(d, " ");
  }
  set_pending_text(text);
  s.pending = true;
  redraw_row(d.list, s.edited_row);
  // A key nobody has is taken at once; a key of another item waits for the user's choice.
  if (owner.empty()) accept_pending(d, false);
}

void undo_last_change(EditorDialog& d) {
  const ShortcutChangeHalf& edited = d.change.edited;
  const ShortcutChangeHalf& owner = d.change.displaced;
  if (edited.key_given) remove_shortcut(edited.key_given);
  if (edited.key_taken) set_shortcut(edited.key_taken, edited.guid);
  if (!owner.guid.empty()) {
    if (owner.key_given) remove_shortcut(owner.key_given);
    if (owner.key_taken) set_shortcut(owner.key_taken, owner.guid);
    if (owner.bar == d.bar) redraw_row(d.list, owner.row);
  }
  if (edited.bar == d.bar) redraw_row(d.list, edited.row);
  grey(d, kUndo, true);
}

// The id of the set of an item of the set menu; 0 when the item stands for no stored set (a
// settings file without sets), which is then neither loaded nor written.
int16_t set_id_of(int16_t set_item) {
  return set_item >= 1 && set_item < kShortcutSetEntries ? shortcut_set_table()[static_cast<size_t>(set_item)] : 0;
}

// The table was replaced as a whole. The last change and a key waiting to be accepted were
// judged against bindings that are gone: undoing or accepting them now would take keys from
// items of the new table.
void forget_changes_to_old_table(EditorDialog& d) {
  d.change = ShortcutChange{};
  shortcut_editing_state().pending = false;
  grey(d, kUndo, true);
  grey(d, kAccept, true);
  grey(d, kAcceptAndGo, true);
  set_status(d, " ");
}

void reload_selected_set(EditorDialog& d) {
  popup_invalidate(&d.set_popup);
  popup_sync_marks(&d.set_popup, 1);
  if (const int16_t id = set_id_of(d.set_item)) command_bar_manager().LoadShortcutSet(id);
  forget_changes_to_old_table(d);
  refresh_all_rows(d.list, *current_shortcut_rows());
}

// The set the stored 'SCKS' 1 names; the first set until a set was first chosen.
int16_t current_set_id() {
  int16_t current = 1;
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return current;
  ResFileScope scope(file);
  if (TbxHandle id = tbx_find_resource_in_current_file(kCurrentShortcutSetType, 1); id && *id &&
      tbx_get_handle_size(id) >= static_cast<int32_t>(sizeof(int16_t)))
    std::memcpy(&current, *id, sizeof current);
  return current;
}

// Edits are discarded by loading the current set again; before any set was chosen that is the
// first set, which the settings file always holds.
void reload_current_set() { command_bar_manager().LoadShortcutSet(current_set_id()); }

void store_set_item(int16_t set_item) {
  const int16_t id = set_id_of(set_item);
  if (!id) return;
  save_current_set_id(set_item);
  command_bar_manager().SaveShortcutSet(id);
}

void store_selected_set(const EditorDialog& d) { store_set_item(d.set_item); }

// The set whose edits a page choice left in the table; 0 when nothing waits for the end of the
// preferences run.
int16_t& set_item_left_unstored() {
  static int16_t set_item = 0;
  return set_item;
}

// A press on a picture button followed to its release: true when it ended on the button.
bool track_button(const EditorDialog& d, int16_t item, ShortPoint local) {
  auto* control = static_cast<TbxControlHandle>(d.items[static_cast<size_t>(item)]);
  return control && tbx_track_mouse_in_control(control, local, nullptr) != kTbxNoPart;
}

// Handles a hit on an item; true when the dialog ends (with the page result set).
bool handle_item(EditorDialog& d, int16_t item, const TbxEventRecord& e) {
  ShortPoint local = e.where;
  {
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&d.dialog->port);
    tbx_screen_to_port_point(&local);
    tbx_set_current_port(saved);
  }
  CommandBarManager& manager = command_bar_manager();
  switch (item) {
    case kOk:
      store_selected_set(d);
      set_item_left_unstored() = 0;
      d.page = kPreferencesOk;
      return true;
    case kCancel:
      reload_current_set();
      set_item_left_unstored() = 0;
      d.page = kPreferencesCancel;
      return true;
    case kRevert:
      if (show_alert_style2(kRevertAlert) == 1) {
        grey(d, kRevert, true);
        reload_selected_set(d);
      }
      break;
    case kFactory:
      if (show_alert_style2(kFactoryAlert) == 1) {
        manager.LoadFactoryShortcuts();
        forget_changes_to_old_table(d);
        refresh_all_rows(d.list, *current_shortcut_rows());
      }
      break;
    case kAcceptAndGo:
      accept_pending(d, true);
      break;
    case kAccept:
      accept_pending(d, false);
      break;
    case kUndo:
      undo_last_change(d);
      break;
    case kList:
      tbx_track_control_click(d.list, local, e.modifiers, nullptr);
      break;
    case kBarPopup:
      if (popup_track_click(&d.bar_popup)) switch_list_to_bar(d.list, d.bar);
      break;
    case kSetPopup: {
      const int16_t before = d.set_item;
      if (popup_track_click(&d.set_popup) && d.set_item != before) {
        if (const int16_t id = set_id_of(before)) manager.SaveShortcutSet(id);
        reload_selected_set(d);
      }
      break;
    }
    case kImportSet:
    case kSaveAsNewSet:
      if (track_button(d, item, local)) {
        const int16_t chosen = item == kImportSet ? import_shortcut_set_file(d.set_menu)
                                                  : save_shortcut_set_file_as_new_set(d.set_menu);
        if (chosen > 0) {
          d.set_item = chosen;
          reload_selected_set(d);
        }
      }
      break;
    case kExportSet:
      if (track_button(d, item, local)) export_shortcut_set_file();
      break;
    case kExportHtml:
      if (track_button(d, item, local)) export_shortcuts_html();
      break;
    case kDeleteSet:
      if (track_button(d, item, local)) {
        // After a deletion the first set is loaded; with the first set selected nothing is
        // deleted, but its stored bindings still replace the edits.
        const int16_t before = d.set_item;
        delete_shortcut_set(d.set_menu, &d.set_item);
        if (before == 1 || d.set_item != before) reload_selected_set(d);
      }
      break;
    case kPagePopup: {
      const int16_t before = d.page;
      if (popup_track_click(&d.page_popup) && d.page != before) {
        // Stored only when the preferences end with OK: Cancel on a later page undoes them too.
        set_item_left_unstored() = d.set_item;
        return true;
      }
      d.page = before;
      break;
    }
    default:
      break;
  }
  return false;
}

// The sets of the settings file in the set menu (its first item, which the menu resource holds
// only to be removed, goes first), the one stored as current selected.
void list_stored_sets(EditorDialog& d) {
  const int16_t file = preference_resource_file();
  auto& table = shortcut_set_table();
  table.fill(0);
  shortcut_editing_state().capturing = false;
  if (d.set_menu) tbx_delete_menu_item(d.set_menu, 1);
  if (file == kTbxNoResourceFile) return;
  const int16_t current = current_set_id();
  ResFileScope scope(file);
  const int16_t count = tbx_count_current_file_resources(kShortcutSetType);
  for (int16_t i = 1; i <= count && i < kShortcutSetEntries; ++i) {
    TbxHandle set = tbx_find_resource_by_index_in_current_file(kShortcutSetType, i);
    if (!set) continue;
    int16_t id = 0;
    uint32_t type = 0;
    unsigned char name[256] = {};
    tbx_read_resource_info(set, &id, &type, name);
    table[static_cast<size_t>(i)] = id;
    if (id == current) d.set_item = i;
    if (d.set_menu) {
      // Appended under a plain text first: a set's name could hold the characters an appended
      // item's text reads as markup.
      static const unsigned char kPlainText[] = "\x02XX";
      tbx_append_menu_item(d.set_menu, kPlainText);
      tbx_set_menu_item_text(d.set_menu, tbx_count_menu_items(d.set_menu), name);
    }
  }
}

void draw_list_item(TbxDialogPtr, int16_t) {
  if (EditorDialog* d = running(); d && d->list) tbx_draw_control(d->list);
}

// A left-justified text column titled by an item of the editor's string list.
void add_text_column(TbxControlHandle list, uint32_t property, uint32_t flags, int16_t min_width, int16_t max_width,
                     int16_t title, int32_t position) {
  TbxListColumnDesc column;
  column.property = property;
  column.flags = flags;
  column.min_width = min_width;
  column.max_width = max_width;
  get_indexed_pstring(column.title, kTextList, title);
  tbx_add_list_column(list, &column, position);
}

void make_list(EditorDialog& d) {
  ShortRect r;
  get_dialog_item(d.dialog, kList, nullptr, nullptr, &r);
  if (tbx_create_list_view(d.dialog, &r, kTbxListViewStyle, &d.list) != kTbxNoErr) return;
  TbxListCallbacks callbacks;
  tbx_init_list_callbacks(&callbacks);
  callbacks.item_data = row_data_callback;
  callbacks.compare = row_compare_callback;
  callbacks.notification = row_notification_callback;
  tbx_set_list_callbacks(d.list, &callbacks);
  tbx_set_dialog_item(d.dialog, kList, kTbxUserItem, reinterpret_cast<void*>(&draw_list_item), nullptr);
  if (tbx_get_list_style(d.list) != kTbxListViewStyle) return;
  TbxListInsets insets;
  tbx_get_list_insets(d.list, &insets);
  insets.right = 15;
  tbx_set_list_insets(d.list, &insets);
  add_text_column(d.list, kCommandColumn, 0x60000, 220, 260, kCommandTitleText, 0);
  add_text_column(d.list, kShortcutColumn, 0x70000, 150, 200, kShortcutTitleText, 1);
  tbx_set_disclosure_column(d.list, kCommandColumn, false);
}

void make_picture_buttons(EditorDialog& d) {
  static const unsigned char kNoTitle[] = "";
  for (int16_t i = 0; i < kPictureButtons; ++i) {
    const int16_t item = static_cast<int16_t>(kFirstPictureItem + i);
    ShortRect r;
    get_dialog_item(d.dialog, item, nullptr, nullptr, &r);
    TbxControlHandle button = tbx_new_control(d.dialog, &r, kNoTitle, true, 0, kPictureButtonMode,
                                              static_cast<int16_t>(kFirstPicture + i), kTbxPictureButtonProc, 0);
    if (!button) continue;
    tbx_set_dialog_item(d.dialog, item, kTbxControlItem, button, nullptr);
    d.items[static_cast<size_t>(item)] = button;
  }
}

void close_dialog(EditorDialog& d) {
  // The pop-ups' teardown also takes the set menu out of the menu list and frees it.
  dispose_dialog_popups(d.dialog);
  d.set_menu = nullptr;
  remember_dialog_position(d.dialog, kShortcutEditorTemplate);
  running() = nullptr;
  tbx_free_dialog(d.dialog);
  disable_main_menus(false);
  command_bar_manager().ApplyShortcutTable();
  tbx_release_menu_key_chars();
  ShortcutEditingState& s = shortcut_editing_state();
  s.capturing = false;
  s.pending = false;
  // The shown key goes with the dialog; the next one shows its own.
  if (s.pending_text) tbx_release_text(s.pending_text);
  s.pending_text = nullptr;
}

}  // namespace

ShortcutEditingState& shortcut_editing_state() {
  static ShortcutEditingState state;
  return state;
}

ShortcutRowMap& shortcut_bar_rows(int16_t bar) {
  return row_maps()[static_cast<size_t>(is_bar_number(bar) ? bar : kEditorMainBar)];
}

ShortcutRowMap*& current_shortcut_rows() {
  static ShortcutRowMap* current = &shortcut_bar_rows(kEditorMainBar);
  return current;
}

int16_t current_shortcut_bar() {
  for (int16_t bar = kEditorMainBar; bar <= kEditorOtherBar; ++bar)
    if (current_shortcut_rows() == &shortcut_bar_rows(bar)) return bar;
  return kEditorMainBar;
}

void fill_bar_rows(const std::string& bar_guid, ShortcutRowMap& map) {
  next_row_id() = 1;
  for (const CommandBarData* bar : command_bar_manager().command_bars) {
    if (!bar || bar->guid != bar_guid) continue;
    for (const std::string& guid : bar->items) add_item_row(*bar, guid, map);
    return;
  }
}

void add_item_row(const CommandBarData& bar, const std::string& item_guid, ShortcutRowMap& map) {
  const ItemData* item = item_of(item_guid);
  if (!item) return;
  const uint32_t id = next_row_id()++;
  map[id] = ShortcutEditorRow{item->guid, false, 0, 0, bar.readonly_items.count(item_guid) != 0,
                              bar.indented_items.count(item_guid) != 0};
  if (item->flyout_bar_ref.empty()) return;
  map[id].is_container = true;
  if (const CommandBarData* flyout = find_command_bar_by_name(item->flyout_bar_ref)) add_flyout_rows(*flyout, map, 0);
}

void add_flyout_rows(const CommandBarData& flyout, ShortcutRowMap& map, int16_t depth) {
  const uint32_t parent = next_row_id() - 1;
  for (const std::string& guid : flyout.items) {
    const ItemData* item = item_of(guid);
    if (!item || guid == kSeparatorGuid || flyout.non_customizable_items.count(guid)) continue;
    const CommandBarData* sub = nullptr;
    if (!item->flyout_bar_ref.empty()) {
      sub = find_command_bar_by_name(item->flyout_bar_ref);
      if (sub && sub->items.empty()) continue;  // an empty sub-menu is not listed
    }
    const uint32_t id = next_row_id()++;
    map[id] = ShortcutEditorRow{guid, sub != nullptr, parent, static_cast<int16_t>(depth + 1),
                                flyout.readonly_items.count(guid) != 0, flyout.indented_items.count(guid) != 0};
    if (sub) add_flyout_rows(*sub, map, static_cast<int16_t>(depth + 1));
  }
}

uint32_t find_row_of_item(const std::string& item_guid, int16_t* bar) {
  for (int16_t number : kSearchOrder)
    for (const auto& [id, row] : shortcut_bar_rows(number))
      if (row.guid == item_guid) {
        if (bar) *bar = number;
        return id;
      }
  return 0;
}

void switch_list_to_bar(TbxControlHandle list, int16_t bar) {
  if (is_bar_number(bar)) current_shortcut_rows() = &shortcut_bar_rows(bar);
  tbx_remove_list_rows(list, kTbxListRoot, 0, nullptr);
  const ShortcutRowMap& map = *current_shortcut_rows();
  add_top_level_rows(list, map);
  if (!map.empty()) tbx_reveal_list_row(list, map.begin()->first, kShortcutColumn, kTbxRevealOnly);
}

void add_top_level_rows(TbxControlHandle list, const ShortcutRowMap& map) {
  std::vector<TbxListRowId> ids;
  for (const auto& [id, row] : map)
    if (row.parent == 0) ids.push_back(id);
  tbx_add_list_rows(list, static_cast<int32_t>(ids.size()), ids.data(), kTbxListRoot, kCommandColumn);
}

void refresh_all_rows(TbxControlHandle list, const ShortcutRowMap& map) {
  std::vector<TbxListRowId> ids;
  for (const auto& entry : map) ids.push_back(entry.first);
  tbx_update_list_rows(list, static_cast<int32_t>(ids.size()), ids.data(), kTbxListRoot, 0);
}

void reveal_row(TbxControlHandle list, uint32_t row, bool select) {
  const int16_t option = select ? kTbxRevealAndSelect : kTbxRevealOnly;
  if (tbx_reveal_list_row(list, row, kShortcutColumn, option) == kTbxNoErr) return;
  const ShortcutRowMap& map = *current_shortcut_rows();
  auto it = map.find(row);
  if (it == map.end() || it->second.parent == 0) return;
  const uint32_t parent = it->second.parent;
  if (tbx_open_list_container(list, parent) != kTbxNoErr) {
    reveal_row(list, parent, select);
    tbx_open_list_container(list, parent);
  }
  tbx_reveal_list_row(list, row, kShortcutColumn, option);
}

std::string shortcut_row_display_name(const ShortcutEditorRow& row) {
  std::wstring text;
  std::string name = look_up_ui_text_without_ampersand(row.guid.c_str(), text) ? wide_to_system(text) : std::string();
  const int levels = row.depth + (row.indented ? 1 : 0);
  return std::string(static_cast<size_t>(levels) * 4, ' ') + name;
}

int32_t row_data_callback(TbxControlHandle, TbxListRowId row, uint32_t property, TbxListItemData* data, bool set) {
  if (set) return kTbxListPropertyNotSupported;
  ShortcutRowMap& map = *current_shortcut_rows();
  const ShortcutEditorRow& r = map[row];  // a row the map lacks is read as an empty one
  ShortcutEditingState& s = shortcut_editing_state();
  unsigned char text[256];
  if (property == 0 || property == kCommandColumn) {
    to_pstr(shortcut_row_display_name(r), text);
  } else if (property == 1 || property == kShortcutColumn) {
    if (s.capturing && s.pending && row == s.edited_row) {
      tbx_set_item_data_text(data, s.pending_text);
      return 0;
    }
    to_pstr(key_text(key_of(r.guid)), text);
  } else if (property == kTbxRowEditableProperty) {
    tbx_set_item_data_flag(data, true);
    return 0;
  } else if (property == kTbxRowContainerProperty) {
    tbx_set_item_data_flag(data, r.is_container);
    return 0;
  } else {
    return kTbxListPropertyNotSupported;
  }
  TbxText object = tbx_text_from_pstr(text);
  tbx_set_item_data_text(data, object);
  tbx_release_text(object);
  return 0;
}

bool row_compare_callback(TbxControlHandle, TbxListRowId a, TbxListRowId b, uint32_t) { return a < b; }

void row_notification_callback(TbxControlHandle list, TbxListRowId row, int32_t message) {
  ShortcutEditingState& s = shortcut_editing_state();
  ShortcutRowMap& map = *current_shortcut_rows();
  switch (message) {
    case kTbxListEditStarted:
      s.capturing = true;
      break;
    case kTbxListEditStopped:
      s.capturing = false;
      break;
    case kTbxListRowSelected: {
      const ShortcutEditorRow& r = map[row];
      if (r.is_container) {
        TbxListRowId id = row;
        tbx_set_list_selection(list, 1, &id, kTbxSelectionRemove);
      }
      if (s.capturing) {
        s.capturing = false;
        s.pending = false;
        redraw_row(list, s.edited_row);
        if (EditorDialog* d = running()) {
          grey(*d, kAcceptAndGo, true);
          grey(*d, kAccept, true);
        }
      }
      if (!r.is_container && !r.read_only) {
        s.capturing = true;
        s.edited_row = row;
      }
      break;
    }
    case kTbxListContainerOpened:
      for (const auto& [id, child] : map)
        if (child.parent == row) {
          TbxListRowId add = id;
          tbx_add_list_rows(list, 1, &add, row, kCommandColumn);
        }
      break;
    default:
      break;
  }
}

int16_t run_customize_keys_dialog() {
  EditorDialog d;
  d.dialog = new_dialog_centered(kShortcutEditorTemplate, nullptr, kTbxInFront);
  if (!d.dialog) return kPreferencesCancel;
  d.bar = current_shortcut_bar();
  d.set_menu = tbx_load_menu(kShortcutSetMenu);
  list_stored_sets(d);
  // Back on this page, the set whose edits the table still holds is the one shown.
  if (set_item_left_unstored()) d.set_item = set_item_left_unstored();
  // Before any dialog of the family has stood anywhere, the editor keeps its centred place.
  if (remembered_dialog_origin.h == 0 && remembered_dialog_origin.v == 0)
    remember_dialog_position(d.dialog, kShortcutEditorTemplate);
  restore_dialog_position(d.dialog);
  clear_dialog_popups(d.dialog);
  for (int16_t item = 1; item <= kItemCount; ++item) {
    int16_t kind = 0;
    get_dialog_item(d.dialog, item, &kind, &d.items[static_cast<size_t>(item)], nullptr);
  }
  for (int16_t item : kEtchedItems)
    tbx_set_dialog_item(d.dialog, item, kTbxUserItem, reinterpret_cast<void*>(&draw_etched_item_frame), nullptr);
  running() = &d;
  make_picture_buttons(d);
  make_list(d);
  fill_bar_rows(kBarGuids[kEditorMainBar], shortcut_bar_rows(kEditorMainBar));
  fill_bar_rows(kBarGuids[kEditorToolbox], shortcut_bar_rows(kEditorToolbox));
  fill_bar_rows(kBarGuids[kEditorPaletteMenus], shortcut_bar_rows(kEditorPaletteMenus));
  fill_bar_rows(kBarGuids[kEditorOtherBar], shortcut_bar_rows(kEditorOtherBar));
  if (d.list) add_top_level_rows(d.list, *current_shortcut_rows());
  const int16_t file = tbx_selected_resource_file();
  popup_attach(&d.page_popup, file, d.dialog, kShortcutEditorTemplate, kPagePopup, -1, kPanelPopupMenu, nullptr,
               &d.page, nullptr, 1, 0);
  popup_attach(&d.bar_popup, file, d.dialog, kShortcutEditorTemplate, kBarPopup, -1, kShortcutBarMenu, nullptr,
               &d.bar, nullptr, 1, 0);
  popup_attach(&d.set_popup, file, d.dialog, kShortcutEditorTemplate, kSetPopup, -1, kShortcutSetMenu, d.set_menu,
               &d.set_item, nullptr, 1, 0);
  set_cursor_by_id(-1, 0);
  tbx_show_window(d.dialog);
  tbx_select_window(d.dialog);
  tbx_set_current_port(&d.dialog->port);
  draw_default_button_ring(d.dialog);
  disable_main_menus(true);
  tbx_enable_menu_keys(1);
  tbx_reset_menu_key_chars();
  for (int16_t c = 0; c <= 127; ++c) tbx_set_menu_key_char(c, 1);
  tbx_finish_menu_key_chars();
  for (int16_t item : {kUndo, kAccept, kAcceptAndGo, kRevert}) grey(d, item, true);

  bool nobody_answers = false;
  uint64_t last_input = plat::Clock::instance().now_ms();
  // Runs without a display answer the dialog as they answer the layer's modal dialogs: an
  // answer queued for it is the item the user hits first.
  tbx::ModalAnswer answer;
  bool done = tbx::take_answer("dialog", kShortcutEditorTemplate, "shortcut editor", &answer) &&
              handle_item(d, answer.item, TbxEventRecord{});
  while (!done) {
    TbxEventRecord e;
    // With nothing queued the take waits a tick for input; the null event that ends the wait
    // still reaches the idle step below.
    get_next_event(kTbxEveryEvent, &e);
    if (e.what != kTbxNullEvent) last_input = plat::Clock::instance().now_ms();
    nobody_answers = tbx::unattended() && plat::Clock::instance().now_ms() - last_input > kUnattendedPatienceMs;
    if (GetSystemMetrics(SM_SHUTTINGDOWN) || nobody_answers) {
      // Nobody is left to answer: the edits are dropped as by Cancel.
      reload_current_set();
      set_item_left_unstored() = 0;
      d.page = kPreferencesCancel;
      break;
    }
    if (e.what == kTbxOsEvent || e.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&e)) {
      dispatch_event(&e, d.dialog, 0, nullptr);
      continue;
    }
    int16_t item = 0;
    bool hit = false;
    if (dialog_key_filter(&e, d.dialog, &item) && item) {
      hit = true;
    } else if (e.what == kTbxAutoKey) {
      continue;
    } else if (e.what == kTbxKeyDown) {
      capture_key(d, e);
      continue;
    } else {
      TbxDialogPtr which = nullptr;
      hit = tbx_dialog_handle_event(&e, &which, &item) && which == d.dialog && item;
      if (!hit && e.what == kTbxNullEvent) {
        dispatch_event(&e, d.dialog, 0, nullptr);
        continue;
      }
    }
    if (hit && handle_item(d, item, e)) done = true;
  }
  const int16_t result = d.page;
  close_dialog(d);
  // Without a display nobody can press a key: a run that waits for input nobody scripted ends
  // as the layer's own modal loops do.
  if (nobody_answers) tbx::unexpected_modal("dialog", kShortcutEditorTemplate, "shortcut editor");
  return result;
}

void store_shortcut_edits_of_run() {
  if (const int16_t set_item = std::exchange(set_item_left_unstored(), 0)) store_set_item(set_item);
}

void drop_shortcut_edits_of_run() {
  if (!std::exchange(set_item_left_unstored(), 0)) return;
  reload_current_set();
  command_bar_manager().ApplyShortcutTable();
}

namespace {

void write_shortcuts_page(std::FILE* out) {
  auto put = [&](int16_t fragment) {
    const std::string text = list_text(fragment);
    std::fwrite(text.data(), 1, text.size(), out);
  };
  auto put_text = [&](const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); };
  for (int16_t fragment = 7; fragment <= 16; ++fragment) put(fragment);
  struct BarSection {
    int16_t bar, title, table;
    bool menu_bar;
  };
  constexpr BarSection kSections[] = {{kEditorMainBar, 34, 19, true},
                                      {kEditorPaletteMenus, 35, 19, true},
                                      {kEditorToolbox, 36, 33, false},
                                      {kEditorOtherBar, 37, 19, false}};
  for (const BarSection& section : kSections) {
    put(17);
    put(section.title);
    put(18);
    put(section.table);
    for (const auto& [id, row] : shortcut_bar_rows(section.bar)) {
      std::string name = menu_text(row.guid);
      if (row.indented) name = "&nbsp;&nbsp;&nbsp;" + name;
      const uint32_t key = key_of(row.guid);
      unsigned char key_html[256] = {};
      html_key_text(key, key_html);
      const std::string t = pstr_bytes(key_html);
      const int depth = row.depth;
      if (section.menu_bar && depth == 0) {
        put(20), put_text(name), put(21);
      } else if (section.menu_bar && depth == 1 && row.is_container) {
        put(24), put_text(name), put(25);
      } else if ((section.menu_bar && depth == 1) || (!section.menu_bar && depth == 0)) {
        if (key) put(22), put_text(name), put(32), put_text(t), put(21);
        else put(22), put_text(name), put(23);
      } else if (section.menu_bar && depth == 2) {
        if (key) put(28), put_text(name), put(29), put_text(t), put(21);
        else put(26), put_text(name), put(27);
      }
    }
  }
  put(31);
}

}  // namespace

void write_shortcuts_html(const char* path) {
  if (!path) return;
  // A page written before stays until the new one is whole.
  write_stdio_file_safely(path, "wb", [](std::FILE* out) {
    write_shortcuts_page(out);
    return true;
  });
}

void export_shortcuts_html() {
  TQZStringUTF8 path;
  if (choose_shortcut_file_to_write(kHtmlPromptText, kHtmlPromptText, fourcc("HTML"), path))
    write_shortcuts_html(path.StrGet());
}
