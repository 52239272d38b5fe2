/*
 * Runs the preferences panels one after another on a working copy, and writes that copy to the
 * live records only when a panel answers OK. The panel functions edit their part in place and
 * answer OK, Cancel or the number of the panel chosen in their popup; run_preferences_dialog loops
 * on that answer. The cursor table and the surround colour change before OK, so the dispatcher
 * puts them back when a run is cancelled. The General panel's draw callbacks reach its state
 * through one file-wide pointer, and the display settings are kept as a resource of their own.
 */
#include "windows/preferences/preferences_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "QZVolumeIterator.h"
#include "Tiles/tile_manager.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/unit_fields.h"
#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/brush_building.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "commands/shortcut_editor.h"
#include "content/contents_manager.h"
#include "document/undo/undo_pool.h"
#include "palettes/function_key_texts.h"
#include "prefs/tracking_preferences.h"
#include "rip.h"
#include "shapes/shape_preferences_panel.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "windows/document_lifecycle.h"
#include "windows/preferences/cursor_sets.h"
#include "windows/preferences/preferences_panel.h"
#include "windows/view_settings.h"

namespace {

constexpr int16_t kUnitsMenu = 181;
constexpr int16_t kCursorSetMenu = 200;
constexpr int16_t kScratchVolumeMenu = 175;
constexpr int16_t kMessageList = 1;
constexpr int16_t kSurroundPromptItem = 537;
constexpr int16_t kSelectAll = 32767;
// Bits of the record's level byte that no control of the General panel shows;
// store_general_preferences carries them over while it rebuilds the others.
constexpr uint8_t kLevelKeptBits = 0x60;
constexpr uint16_t kOptionLowColour = 0x20;
constexpr uint16_t kOptionWindowBit = 0x04;
constexpr uint32_t kLowColourOptionMask = 0x1000;

// Items of the General panel.
namespace general {
constexpr int16_t kOk = 1, kCancel = 2;
constexpr int16_t kTextLabels[4] = {3, 5, 7, 9};
constexpr int16_t kTextFields[4] = {51, 52, 53, 54};
constexpr int16_t kFirstKindRadio = 13, kLastKindRadio = 20;
// Indexed by the radio's item less 13: item 13 is kind 0, item 14 is kind 2 and item 20 is kind 8.
// Kind 1, the single cursor, has no radio and is chosen with kUseSingle.
constexpr int16_t kKindOfRadio[8] = {0, 2, 3, 4, 5, 6, 7, 8};
constexpr int16_t kPreview = 21;
constexpr int16_t kSwitch1 = 22, kSwitch2 = 23, kSwitch10 = 24, kSwitch3 = 25;
constexpr int16_t kUseKinds = 26, kUseSingle = 27, kSwitch4 = 28, kCursorSet = 29;
constexpr int16_t kKindsLabel = 12, kColour = 31, kUnitsTitle = 35, kUnits = 36, kKindsTitle = 38;
constexpr int16_t kNumberLabels[3][2] = {{39, 41}, {42, 44}, {45, 47}};
constexpr int16_t kNumbers[3] = {56, 57, 58};
constexpr int16_t kPanelPopup = 60;
constexpr int16_t kSwitch6 = 62, kSwitch8 = 64, kSwitch9 = 65, kSwitch5 = 68;
}  // namespace general

namespace undo_items {
constexpr int16_t kCancel = 2, kLevels = 3, kFrames[2] = {7, 9}, kPanelPopup = 8;
}
namespace option_items {
constexpr int16_t kCancel = 2, kWindowBit = 6, kLowColour = 7, kPanelPopup = 16;
}
namespace display_items {
constexpr int16_t kCancel = 2, kSwitches[4] = {3, 5, 6, 7}, kChoiceOn = 9, kChoiceOff = 10, kPanelPopup = 11;
constexpr int16_t kUseMainColour = 16, kChooseColour = 17;
}
namespace memory_items {
constexpr int16_t kOk = 1, kCancel = 2, kFrames[2] = {3, 9}, kVolumeTitle = 4, kVolume = 5;
constexpr int16_t kShareLabels[2] = {6, 8}, kShare = 7, kPanelPopup = 10;
}

void set_check(TbxDialogPtr d, int16_t item, bool on) { tbx_set_dialog_item_value(d, item, on ? 1 : 0); }
void set_dimmed(TbxDialogPtr d, int16_t item, bool dimmed) {
  if (void* h = dialog_item_handle(d, item)) tbx_set_control_highlight(static_cast<TbxControlHandle>(h), dimmed ? 255 : 0);
}

// The size must be at least 1. A longer text is cut to size - 1 bytes so that the terminator fits;
// the bytes after the terminator keep what they held.
void store_c_text(char* to, size_t size, const unsigned char* pstring) {
  const size_t n = std::min<size_t>(pstring[0], size - 1);
  std::memcpy(to, pstring + 1, n);
  to[n] = 0;
}

// The General panel's state while it shows.
struct GeneralPanel {
  GeneralPreferences* record = nullptr;
  PreferencesPanel* panel = nullptr;
  LegacyPopup units, cursor_set;
};
// The draw callbacks get just a dialog and an item, so they find the record here. It is set only
// while run_general_preferences_panel runs and is null otherwise, which the callbacks test before
// drawing.
GeneralPanel* g_general = nullptr;

int16_t kind_of_radio(int16_t item) { return general::kKindOfRadio[item - general::kFirstKindRadio]; }

// Erases first, so the single cursor or a kind outside 0 to 8 leaves the box empty. The 16 by 16
// image is centred by taking 8 off the middle: a box from 100 to 140 gives a first row of 112.
void draw_cursor_preview(TbxDialogPtr d, int16_t item) {
  if (!g_general) return;
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  tbx_set_current_port(&d->port);
  tbx_erase_rect(&r);
  const int16_t kind = g_general->record->cursor_kind;
  if (kind == kSingleCursorKind || kind < 0 || kind >= kCursorKindCount) return;
  const TbxCursor* cursor = get_bw_cursor(painting_cursor_table()[kind]);
  if (!cursor) return;
  const int16_t top = static_cast<int16_t>((r.top + r.bottom) / 2 - 8), left = static_cast<int16_t>((r.left + r.right) / 2 - 8);
  for (int16_t y = 0; y < 16; ++y)
    for (int16_t x = 0; x < 16; ++x) {
      // Bit 15 is the leftmost pixel. Pixels outside the mask keep the erased ground; inside it a
      // set image bit is black and a clear one white.
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> x);
      if (!(cursor->mask[y] & bit)) continue;
      set_fore_color_packed((cursor->image[y] & bit) ? 0 : 0x00FFFFFF);
      const ShortRect dot{static_cast<int16_t>(top + y), static_cast<int16_t>(left + x), static_cast<int16_t>(top + y + 1),
                          static_cast<int16_t>(left + x + 1)};
      tbx_fill_rect(&dot);
    }
  set_fore_color_packed(0);
}

void draw_colour_swatch(TbxDialogPtr d, int16_t item) {
  if (!g_general) return;
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  tbx_set_current_port(&d->port);
  set_fore_color_packed(g_general->record->colour & 0x00FFFFFFu);
  tbx_fill_rect(&r);
  set_fore_color_packed(0);
  tbx_frame_rect(&r);
}

// Needs g_general set, since it reaches the cursor set popup through it. It is called after each
// click on the cursor choices, to bring the radios, headings, popup and preview into line with the
// record.
void show_cursor_way(TbxDialogPtr d, const GeneralPreferences& record) {
  const bool single = record.cursor_kind == kSingleCursorKind;
  set_check(d, general::kUseKinds, !single);
  set_check(d, general::kUseSingle, single);
  for (int16_t item = general::kFirstKindRadio; item <= general::kLastKindRadio; ++item) {
    if (single) tbx_hide_dialog_item(d, item);
    else tbx_show_dialog_item(d, item);
    set_check(d, item, kind_of_radio(item) == record.cursor_kind);
  }
  // The kinds' headings go with them: over the single cursor they would head nothing.
  for (int16_t heading : {general::kPreview, general::kKindsTitle, general::kKindsLabel}) {
    if (single) tbx_hide_dialog_item(d, heading);
    else tbx_show_dialog_item(d, heading);
  }
  if (single) {
    popup_disable(&g_general->cursor_set);
  } else {
    popup_enable(&g_general->cursor_set);
    draw_cursor_preview(d, general::kPreview);
  }
}

void show_switches(TbxDialogPtr d, const GeneralPreferences& record) {
  set_check(d, general::kSwitch1, record.switches[0]);
  set_check(d, general::kSwitch2, record.switches[1]);
  set_check(d, general::kSwitch3, record.switches[2]);
  set_check(d, general::kSwitch4, record.switches[3]);
  set_check(d, general::kSwitch5, record.switches[4]);
  // Items 62 to 65 are consecutive and stand for switches[5] to switches[8]; the click handling
  // counts the same way.
  for (int16_t i = 0; i < 4; ++i) set_check(d, static_cast<int16_t>(general::kSwitch6 + i), record.switches[5 + i]);
  set_check(d, general::kSwitch10, record.switches[9]);
  // Two switches depend on another: item 68 can be used only while switches[3] is on, and item 65
  // only while switches[7] is off.
  set_dimmed(d, general::kSwitch5, !record.switches[3]);
  set_dimmed(d, general::kSwitch9, record.switches[7] != 0);
}

// The three numbers when they are in range; the field readers alert otherwise.
bool read_general_numbers(PreferencesPanel& p, GeneralPreferences& record) {
  // All three are read into locals first, so a number out of range leaves the record's numbers and
  // texts as they were. The texts have no check of their own and are taken only after the numbers
  // pass.
  int16_t a = 0, c = 0;
  double b = 0;
  if (!read_item_short_checked(p.item(general::kNumbers[0]), &a, 1, 10)) return false;
  if (!read_item_units(p.item(general::kNumbers[1]), &b, 1.0, 10.0, true)) return false;
  if (!read_item_short_checked(p.item(general::kNumbers[2]), &c, 1, 100)) return false;
  record.number_a = a;
  record.number_b = static_cast<float>(b);
  record.percentage_c = c;
  for (int i = 0; i < 4; ++i) tbx_get_item_text(p.item(general::kTextFields[i]), record.texts[i]);
  return true;
}

// The scratch volumes in iteration order.
std::vector<std::string> scratch_volumes() {
  std::vector<std::string> names;
  std::unique_ptr<TQZVolumeIterator, void (*)(TQZVolumeIterator*)> it(TQZVolumeIterator::Create(),
                                                                       [](TQZVolumeIterator* i) { i->Dispose(); });
  if (!it) return names;
  TQZVolumeInfo info;
  // A volume qualifies when it is writable, fixed, local and has at least kLeastScratchVolumeBytes
  // free. The list may end up empty, which the memory panel allows for.
  for (bool more = it->First(&info); more; more = it->Next(&info))
    if (!info.readOnly && !info.removable && !info.remote && info.freeBytes >= kLeastScratchVolumeBytes)
      names.push_back(info.name.Bytes());
  return names;
}

}  // namespace

// The counterpart of store_general_preferences, except for two fields: option_word and switches[9]
// are read here but written back by run_preferences_dialog itself.
void copy_general_preferences(const PreferenceRecord& r, GeneralPreferences& g) {
  pstr_from_bytes(r.brush_library_name, g.texts[0], 63);
  pstr_from_bytes(r.paper_library_name, g.texts[1], 63);
  pstr_from_bytes(r.path_library_name, g.texts[2], 63);
  pstr_from_bytes(r.content_name_kind9, g.texts[3], 63);
  g.number_a = r.session_days;
  g.number_b = r.value656;
  // The stored value is 65536 for one, plus the percentage of it. Rounding matters because the
  // store truncates: 10 percent is kept as 65536 + 6553, and 6553 * 100 / 65536 is 9.999, which
  // must come back as 10.
  g.percentage_c = static_cast<int16_t>(std::lround((r.value644 - 65536) * 100.0 / 65536.0));
  g.switches[0] = (r.level & 0x01) ? 1 : 0;
  g.switches[1] = (r.level & kAveragedZoomedOutBit) ? 1 : 0;
  g.switches[2] = r.dont_warn_commit == 0 ? 1 : 0;
  g.switches[3] = r.brush_ghost.show_ghost ? 1 : 0;
  g.switches[4] = r.brush_ghost.enhanced ? 1 : 0;
  for (int i = 0; i < 4; ++i) g.switches[5 + i] = (r.flags676 >> i) & 1;
  g.switches[9] = r.create_backup_on_save ? 1 : 0;
  g.default_units = r.default_units;
  g.cursor_kind = r.value2;
  g.option_word = r.flags68;
  g.cursor_set = r.value690;
  g.colour = static_cast<uint32_t>(r.value692);
}

// Answers whether switches[4] differs from the flag stored before, so that the caller refreshes
// the dab model just when it is needed. Texts too long for the record's fields are cut.
bool store_general_preferences(const GeneralPreferences& g, PreferenceRecord& r) {
  store_c_text(r.brush_library_name, sizeof r.brush_library_name, g.texts[0]);
  store_c_text(r.paper_library_name, sizeof r.paper_library_name, g.texts[1]);
  store_c_text(r.path_library_name, sizeof r.path_library_name, g.texts[2]);
  store_c_text(r.content_name_kind9, sizeof r.content_name_kind9, g.texts[3]);
  r.session_days = g.number_a;
  r.value656 = g.number_b;
  r.value644 = 65536 + g.percentage_c * 65536 / 100;
  // Built from the two switches and the kept bits; any other bit of the level is cleared. An old
  // level of 0x61 with both switches off gives 0x60.
  r.level = static_cast<uint8_t>((g.switches[0] ? 0x01 : 0) | (g.switches[1] ? kAveragedZoomedOutBit : 0) | (r.level & kLevelKeptBits));
  r.dont_warn_commit = g.switches[2] ? 0 : 1;
  r.brush_ghost.show_ghost = g.switches[3];
  // Compared before the next line overwrites the old flag.
  const bool switch5_changed = (r.brush_ghost.enhanced != 0) != (g.switches[4] != 0);
  r.brush_ghost.enhanced = g.switches[4];
  // The four switches are packed from bit 0 up: switches[5] and switches[7] on give 0x05. The byte
  // is replaced whole, so its upper four bits end as 0.
  uint8_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = static_cast<uint8_t>(bits | (g.switches[5 + i] ? 1 << i : 0));
  r.flags676 = bits;
  r.default_units = g.default_units;
  r.value2 = g.cursor_kind;
  r.value690 = g.cursor_set;
  r.value692 = static_cast<int32_t>(g.colour);
  return switch5_changed;
}

// Switches, cursor kind, colour and popup choices go into the record at the click; texts and
// numbers only when the panel is left by OK or for another panel. The answer is kPreferencesOk,
// kPreferencesCancel or the next panel's number. Cancel leaves the record partly edited, and the
// caller then discards it with its copy.
int16_t run_general_preferences_panel(GeneralPreferences& record) {
  PreferencesPanel p(kGeneralPanelTemplate, kPanelGeneral, general::kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  TbxDialogPtr d = p.dialog();
  GeneralPanel state;
  state.record = &record;
  state.panel = &p;
  g_general = &state;
  // Clears the pointer on every return. Declared after state, it is destroyed before it, so
  // g_general does not outlive the object it points at.
  struct Clear {
    ~Clear() { g_general = nullptr; }
  } clear;
  EditControlHelper helper(d);
  helper.AddNewIntItem(general::kNumbers[0], 1, 10, 1);
  helper.AddNewItem(general::kNumbers[1], 1.0, 10.0, 1.0, nullptr, nullptr);
  helper.AddNewIntItem(general::kNumbers[2], 1, 100, 1);
  for (int i = 0; i < 4; ++i) tbx_set_item_text(p.item(general::kTextFields[i]), record.texts[i]);
  set_item_text_number(p.item(general::kNumbers[0]), record.number_a);
  set_item_text_real(p.item(general::kNumbers[1]), record.number_b);
  set_item_text_number(p.item(general::kNumbers[2]), record.percentage_c);
  const int16_t file = tbx_selected_resource_file();
  // The popups are given the addresses of the record's fields, so a choice lands in the record
  // without a step here; the record must stay in place while the panel runs.
  popup_attach(&state.units, file, d, kGeneralPanelTemplate, general::kUnits, general::kUnitsTitle, kUnitsMenu, nullptr,
               &record.default_units, nullptr, 1, 0);
  popup_attach(&state.cursor_set, file, d, kGeneralPanelTemplate, general::kCursorSet, -1, kCursorSetMenu, nullptr,
               &record.cursor_set, nullptr, 1, 0);
  // A user item has no look of its own: the dialog calls the given procedure to draw it, in
  // addition to the direct calls made from this panel's code.
  tbx_set_dialog_item(d, general::kPreview, kTbxUserItem, reinterpret_cast<void*>(&draw_cursor_preview), nullptr);
  tbx_set_dialog_item(d, general::kColour, kTbxUserItem, reinterpret_cast<void*>(&draw_colour_swatch), nullptr);
  show_switches(d, record);
  show_cursor_way(d, record);
  tbx_select_item_text(d, general::kTextFields[0], 0, kSelectAll);

  for (;;) {
    const int16_t item = p.next_item();
    switch (item) {
      case general::kOk:
        if (read_general_numbers(p, record)) return kPreferencesOk;
        break;
      case general::kCancel:
        // A set picked in this panel is already in the cursor table, so the table is filled again
        // from the live record, which still holds the old set.
        set_cursor_table(preference_record().value690);
        return kPreferencesCancel;
      case general::kPanelPopup:
        // Moving to another panel needs valid numbers just as OK does; a refused one keeps this
        // panel open.
        if (const int16_t next = p.chosen_panel(); next && read_general_numbers(p, record)) return next;
        break;
      case general::kSwitch1:
      case general::kSwitch2:
      case general::kSwitch3:
      case general::kSwitch10: {
        const int index = item == general::kSwitch1 ? 0 : item == general::kSwitch2 ? 1 : item == general::kSwitch3 ? 2 : 9;
        record.switches[index] = record.switches[index] ? 0 : 1;
        show_switches(d, record);
        break;
      }
      case general::kSwitch4:
        record.switches[3] = record.switches[3] ? 0 : 1;
        // Turning switches[3] off takes switches[4] off too, so that its item is not left checked
        // while dimmed.
        if (!record.switches[3]) record.switches[4] = 0;
        show_switches(d, record);
        break;
      case general::kSwitch5:
        if (record.switches[3]) record.switches[4] = record.switches[4] ? 0 : 1;
        show_switches(d, record);
        break;
      case general::kUseKinds:
        // Coming from the single cursor there is no earlier kind to return to, so kind 0 is taken;
        // a click while the kinds are already in use keeps the chosen one.
        if (record.cursor_kind == kSingleCursorKind) record.cursor_kind = 0;
        show_cursor_way(d, record);
        break;
      case general::kUseSingle:
        record.cursor_kind = kSingleCursorKind;
        show_cursor_way(d, record);
        break;
      case general::kCursorSet:
        if (popup_track_click(&state.cursor_set)) {
          // The table is filled at once because the preview draws from it. The chosen kind stays
          // the same; only the cursor shown for it changes.
          set_cursor_table(record.cursor_set);
          draw_cursor_preview(d, general::kPreview);
        }
        break;
      case general::kUnits:
        popup_track_click(&state.units);
        break;
      case general::kColour: {
        uint32_t chosen = 0;
        if (ask_user_for_color(record.colour & 0x00FFFFFFu, &chosen, nullptr)) {
          record.colour = chosen & 0x00FFFFFFu;
          draw_colour_swatch(d, general::kColour);
        }
        break;
      }
      default:
        if (item >= general::kFirstKindRadio && item <= general::kLastKindRadio) {
          record.cursor_kind = kind_of_radio(item);
          show_cursor_way(d, record);
        } else if (item >= general::kSwitch6 && item <= general::kSwitch9) {
          const int index = 5 + (item - general::kSwitch6);
          // Item 65 answers a click only while switches[7] is off, matching its dimming. Item 64
          // gives index 7.
          if (item != general::kSwitch9 || !record.switches[7]) record.switches[index] = record.switches[index] ? 0 : 1;
          show_switches(d, record);
        } else {
          // A click on a label acts on its field: the whole text is selected, ready to be typed
          // over. Either label of a number serves.
          for (int i = 0; i < 4; ++i)
            if (item == general::kTextLabels[i]) tbx_select_item_text(d, general::kTextFields[i], 0, kSelectAll);
          for (int i = 0; i < 3; ++i)
            if (item == general::kNumberLabels[i][0] || item == general::kNumberLabels[i][1])
              tbx_select_item_text(d, general::kNumbers[i], 0, kSelectAll);
        }
        break;
    }
  }
}

int16_t run_undo_preferences_panel(int16_t& levels) {
  PreferencesPanel p(kUndoPanelTemplate, kPanelUndo, undo_items::kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  TbxDialogPtr d = p.dialog();
  for (int16_t frame : undo_items::kFrames)
    tbx_set_dialog_item(d, frame, kTbxUserItem, reinterpret_cast<void*>(&draw_etched_item_frame), nullptr);
  EditControlHelper helper(d);
  helper.AddNewIntItem(undo_items::kLevels, 1, 32, 1);
  set_item_text_number(p.item(undo_items::kLevels), levels);
  tbx_select_item_text(d, undo_items::kLevels, 0, kSelectAll);
  // A whole number 1..32 or the beep; the panel stays.
  auto accept = [&]() {
    unsigned char text[256] = {};
    tbx_get_item_text(p.item(undo_items::kLevels), text);
    int32_t value = 0;
    const std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
    // Digits only, so a sign, a blank or an empty field is refused, and at most five of them,
    // which keeps stoi within range. "007" is taken as 7, while "33" passes here and fails the
    // range test.
    const bool whole = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() <= 5;
    if (whole) value = std::stoi(s);
    if (!whole || value < 1 || value > 32) {
      tbx_beep(1);
      return false;
    }
    levels = static_cast<int16_t>(value);
    return true;
  };
  for (;;) {
    const int16_t item = p.next_item();
    if (item == 1 && accept()) return kPreferencesOk;
    if (item == undo_items::kCancel) return kPreferencesCancel;
    if (item == undo_items::kPanelPopup)
      if (const int16_t next = p.chosen_panel(); next && accept()) return next;
  }
}

int16_t run_option_preferences_panel(uint16_t& option_word) {
  PreferencesPanel p(kOptionPanelTemplate, kPanelOptions, option_items::kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  TbxDialogPtr d = p.dialog();
  // On a low colour display the box is shown checked and dimmed, but the user's own bit in
  // option_word is left as it is, so the stored choice does not pick up a state the display
  // imposed.
  const bool forced = get_screen_geometry().low_colour_display != 0;
  auto show = [&] {
    set_check(d, option_items::kWindowBit, option_word & kOptionWindowBit);
    set_check(d, option_items::kLowColour, forced || (option_word & kOptionLowColour));
    set_dimmed(d, option_items::kLowColour, forced);
  };
  show();
  for (;;) {
    const int16_t item = p.next_item();
    if (item == 1) return kPreferencesOk;
    if (item == option_items::kCancel) return kPreferencesCancel;
    if (item == option_items::kPanelPopup) {
      if (const int16_t next = p.chosen_panel()) return next;
    } else if (item == option_items::kWindowBit) {
      option_word ^= kOptionWindowBit;
      show();
    } else if (item == option_items::kLowColour && !forced) {
      option_word ^= kOptionLowColour;
      show();
    }
  }
}

int16_t run_display_preferences_panel(PstsSettings& record) {
  PreferencesPanel p(kDisplayPanelTemplate, kPanelDisplay, display_items::kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  TbxDialogPtr d = p.dialog();
  auto show = [&] {
    for (int i = 0; i < 4; ++i) set_check(d, display_items::kSwitches[i], record.switches[i] != 0);
    set_check(d, display_items::kChoiceOn, record.choice == 1);
    set_check(d, display_items::kChoiceOff, record.choice != 1);
  };
  // The surround changes at once, in every open document.
  auto set_surround = [&](uint32_t colour) {
    // Masked to the 24 bits of the 0x00RRGGBB layout. The live colour changes along with the
    // record, so Cancel in this panel does not undo it; run_preferences_dialog puts the old one
    // back.
    record.surround = colour & 0x00FFFFFFu;
    surround_color() = record.surround;
    redraw_all_documents();
  };
  show();
  for (;;) {
    const int16_t item = p.next_item();
    switch (item) {
      case 1:
        return kPreferencesOk;
      case display_items::kCancel:
        return kPreferencesCancel;
      case display_items::kPanelPopup:
        if (const int16_t next = p.chosen_panel()) return next;
        break;
      case display_items::kChoiceOn:
      case display_items::kChoiceOff:
        record.choice = item == display_items::kChoiceOn ? 1 : 0;
        show();
        break;
      case display_items::kUseMainColour:
        set_surround(painting_colour());
        break;
      case display_items::kChooseColour: {
        unsigned char prompt[256] = {};
        get_indexed_pstring(prompt, kMessageList, kSurroundPromptItem);
        uint32_t chosen = 0;
        if (ask_user_for_color(record.surround, &chosen, prompt)) set_surround(chosen);
        break;
      }
      default:
        for (int i = 0; i < 4; ++i)
          if (item == display_items::kSwitches[i]) {
            record.switches[i] = record.switches[i] ? 0 : 1;
            show();
          }
        break;
    }
  }
}

int16_t run_memory_preferences_panel(MemoryPreferences& record) {
  PreferencesPanel p(kMemoryPanelTemplate, kPanelMemory, memory_items::kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  TbxDialogPtr d = p.dialog();
  for (int16_t frame : memory_items::kFrames)
    tbx_set_dialog_item(d, frame, kTbxUserItem, reinterpret_cast<void*>(&draw_etched_item_frame), nullptr);
  const std::vector<std::string> volumes = scratch_volumes();
  TbxMenuHandle menu = tbx_create_menu(kScratchVolumeMenu, reinterpret_cast<const unsigned char*>("\x0eScratch Volume"));
  // Takes the menu off and frees it on every return, uninstalling it first. Declared before the
  // popup that uses the menu, it is destroyed after that popup.
  struct MenuOwner {
    TbxMenuHandle menu;
    ~MenuOwner() {
      tbx_uninstall_menu(kScratchVolumeMenu);
      if (menu) tbx_free_menu(menu);
    }
  } owner{menu};
  for (const std::string& v : volumes) {
    unsigned char name[256] = {};
    pstr_from_bytes(v, name);
    tbx_append_literal_menu_item(menu, name);
  }
  // The record holds a volume's name or, until a volume was first chosen, the folder the temp
  // file goes to: the volume holding it is the one in use.
  int16_t chosen = static_cast<int16_t>(std::max(volume_holding_folder(volumes, record.scratch_volume), 0) + 1);
  // The chosen number counts from 1, as menu items do: a volume found at index 2 gives 3. A
  // negative answer from the search is raised to 0 and so selects the first item.
  LegacyPopup volume;
  popup_attach(&volume, tbx_selected_resource_file(), d, kMemoryPanelTemplate, memory_items::kVolume,
               memory_items::kVolumeTitle, kScratchVolumeMenu, menu, &chosen, nullptr, 1, 0);
  EditControlHelper helper(d);
  helper.AddNewIntItem(memory_items::kShare, 0, 100, 1);
  set_item_text_number(p.item(memory_items::kShare), static_cast<int16_t>(record.share));
  tbx_select_item_text(d, memory_items::kShare, 0, kSelectAll);
  auto accept_share = [&] {
    int16_t share = 0;
    if (!read_item_short_checked(p.item(memory_items::kShare), &share, kLeastMemoryPercent, kMostMemoryPercent)) return false;
    record.share = share;
    return true;
  };
  // Every way out takes the chosen volume's name.
  auto leave = [&](int16_t answer) {
    // With no volumes chosen is still 1, so the test against the size fails and the record keeps
    // its old name or folder.
    if (chosen >= 1 && static_cast<size_t>(chosen) <= volumes.size())
      record.scratch_volume = volumes[static_cast<size_t>(chosen - 1)];
    return answer;
  };
  for (;;) {
    const int16_t item = p.next_item();
    if (item == memory_items::kOk && accept_share()) return leave(kPreferencesOk);
    if (item == memory_items::kCancel) return leave(kPreferencesCancel);
    if (item == memory_items::kVolume) popup_track_click(&volume);
    if (item == memory_items::kPanelPopup)
      if (const int16_t next = p.chosen_panel(); next && accept_share()) return leave(next);
    for (int16_t label : memory_items::kShareLabels)
      if (item == label) tbx_select_item_text(d, memory_items::kShare, 0, kSelectAll);
  }
}

// The defaults stand when the resource is missing, has no data or is shorter than 16 bytes; a
// longer one gives its first 16. The resource file selected on entry is selected again at the end.
void read_psts_settings(PstsSettings& record) {
  record = PstsSettings{};
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preference_resource_file());
  TbxHandle r = tbx_find_resource_in_current_file(kPstsType, kPstsId);
  if (r) {
    tbx_load_resource_data(r);
    if (*r && tbx_get_handle_size(r) >= static_cast<int32_t>(sizeof record)) std::memcpy(&record, *r, sizeof record);
  }
  tbx_select_resource_file(saved);
}

// Replaces the resource and answers whether the new one was added. Without memory for the new
// handle nothing in the file is touched and the answer is false.
bool write_psts_settings(const PstsSettings& record) {
  const int16_t saved = tbx_selected_resource_file();
  const int16_t file = preference_resource_file();
  tbx_select_resource_file(file);
  TbxHandle fresh = tbx_alloc_handle(static_cast<int32_t>(sizeof record));
  bool written = false;
  if (fresh) {
    std::memcpy(*fresh, &record, sizeof record);
    // The old resource goes only once the new one can take its place.
    TbxHandle old = tbx_find_resource_in_current_file(kPstsType, kPstsId);
    // Detaching leaves the old data with this function, which then either frees it, once the new
    // resource is in, or adds it back when the add fails.
    if (old) tbx_detach_resource(old);
    static const unsigned char kName[] = "\x04PSTS";
    tbx_add_resource_to_file(fresh, kPstsType, kPstsId, kName);
    if (tbx_last_resource_result() == 0) {
      tbx_save_resource(fresh);
      if (old) tbx_free_handle(old);
      tbx_flush_resource_file(file);
      written = true;
    } else {
      tbx_free_handle(fresh);
      if (old) tbx_add_resource_to_file(old, kPstsType, kPstsId, kName);
    }
  }
  tbx_select_resource_file(saved);
  return written;
}

void run_preferences_dialog(int16_t start_panel) {
  PreferenceRecord& live = preference_record();
  // The values of the panels are gathered before the first one opens, so edits made in one survive
  // a move to another and back.
  PreferencesCopy copy;
  copy_general_preferences(live, copy.general);
  copy.undo_levels = undo_levels;
  copy.memory.share = live.memory_percent;
  copy.memory.scratch_volume = std::string(live.temp_folder, strnlen(live.temp_folder, sizeof live.temp_folder));
  BrushTrackingRecord tracking;
  get_brush_tracking(&tracking);
  ShortcutPreferences shortcuts;
  prepare_shortcut_preferences(shortcuts);
  ShapePreferenceRecord shapes{};
  copy_default_shape_attributes(&shapes);
  read_psts_settings(copy.display);
  // The Interface panel shows a new surround at once; a run that ends without OK puts back the
  // one the documents showed, which is the one the settings still keep.
  const uint32_t shown_surround = surround_color();
  // A negative h is taken as a position not yet set. The probe dialog is made only to learn the
  // centred origin and is freed at once; if it cannot be made, the position stays as it was.
  if (preferences_panel_position().h < 0) {
    // The panels stand where the General panel would stand centred.
    if (TbxDialogPtr probe = new_dialog_centered(kGeneralPanelTemplate, nullptr, kTbxInFront)) {
      ShortPoint& at = preferences_panel_position();
      window_global_origin(probe, &at.h, &at.v);
      tbx_free_dialog(probe);
    }
  }

  int16_t panel = start_panel < 1 || start_panel > kPreferencesPanelCount ? kPanelGeneral : start_panel;
  for (;;) {
    int16_t answer = kPreferencesCancel;
    switch (panel) {
      case kPanelGeneral: answer = run_general_preferences_panel(copy.general); break;
      case kPanelTracking: answer = brush_tracking_page(&tracking); break;
      case kPanelShortcuts: answer = run_customize_keys_dialog(); break;
      case kPanelUndo: answer = run_undo_preferences_panel(copy.undo_levels); break;
      case kPanelShapes: answer = run_shapes_preferences_page(&shapes); break;
      case kPanelOptions: answer = run_option_preferences_panel(copy.general.option_word); break;
      case kPanelDisplay: answer = run_display_preferences_panel(copy.display); break;
      case kPanelMemory: answer = run_memory_preferences_panel(copy.memory); break;
      default: break;
    }
    if (answer == kPreferencesOk) break;
    // A page the main dispatcher ended (the session is ending) answers its own number: shown
    // again, it would end again at once, for ever.
    if (answer < 1 || answer > kPreferencesPanelCount || answer == panel) {
      // The General panel shows a new cursor set at once; a run left from any other panel puts
      // back the set the preferences still hold.
      set_cursor_table(live.value690);
      drop_shortcut_edits_of_run();
      // Redrawing every document is spared when the colour was not changed, or was changed back,
      // during the run.
      if (surround_color() != shown_surround) {
        surround_color() = shown_surround;
        redraw_all_documents();
      }
      return;
    }
    panel = answer;
  }

  // Reached only by OK, from whichever panel gave it, so the edits of all the panels visited are
  // stored together.
  set_undo_levels(copy.undo_levels);
  commit_brush_tracking(&tracking);
  apply_shortcut_preferences(shortcuts);
  store_shortcut_edits_of_run();
  save_default_shape_attributes(&shapes);
  live.memory_percent = copy.memory.share;
  // Cleared first so that no tail of a longer old name stays. At most size - 1 bytes are copied,
  // so the last byte remains the terminator.
  std::memset(live.temp_folder, 0, sizeof live.temp_folder);
  std::memcpy(live.temp_folder, copy.memory.scratch_volume.data(),
              std::min(copy.memory.scratch_volume.size(), sizeof live.temp_folder - 1));
  IRIP::SetPhysicalMemoryUsage(copy.memory.share);
  live.version = kPreferenceVersion;
  // The call must run in any case, as it stores the record; its answer decides only whether the
  // dab model is refreshed.
  if (store_general_preferences(copy.general, live)) refresh_dab_model();
  // Low colour applies when the display or the user's option asks for it, and the mask limits the
  // change to that one option bit. flags68 below keeps the user's choice alone.
  const bool low_colour = get_screen_geometry().low_colour_display || (copy.general.option_word & kOptionLowColour);
  tbx_set_option_bits(0, 0, kLowColourOptionMask, low_colour ? kLowColourOptionMask : 0);
  live.flags68 = copy.general.option_word;
  hand_scratch_folder_to_engine(true);
  // Written here, like flags68 above, because store_general_preferences leaves both fields alone.
  live.create_backup_on_save = copy.general.switches[9];
  set_cursor_table(live.value690);
  // The save follows the last change this function makes to the live record; a field set after it
  // would miss this save.
  save_preference_records();
  write_psts_settings(copy.display);
}
