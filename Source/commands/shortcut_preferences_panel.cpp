/*
 * Runs the function key panel as a loop over dialog items until OK, Cancel or another panel ends
 * it. One set of text fields serves all the keys, so the fields are copied into the record before
 * they show another key and before the panel is left by OK or a panel choice.
 */
#include "commands/shortcut_preferences_panel.h"

#include <algorithm>

#include "app/dialogs/legacy_popup.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "windows/preferences/preferences_panel.h"

namespace {

constexpr int16_t kCancel = 2, kPanelPopup = 3, kKeyPopup = 6, kFirstText = 7;
constexpr int16_t kFirstLabel = 11;
constexpr int16_t kSelectAll = 32767;

void show_key(PreferencesPanel& p, const FunctionKeyTexts& key) {
  for (int16_t i = 0; i < kFunctionKeyTextCount; ++i)
    tbx_set_item_text(p.item(static_cast<int16_t>(kFirstText + i)), key.texts[i]);
  tbx_select_item_text(p.dialog(), kFirstText, 0, kSelectAll);
}

void take_key(PreferencesPanel& p, FunctionKeyTexts& key) {
  for (int16_t i = 0; i < kFunctionKeyTextCount; ++i) {
    unsigned char text[256] = {};
    tbx_get_item_text(p.item(static_cast<int16_t>(kFirstText + i)), text);
    // The length is cut to what the record's fixed-size text holds beside its length byte. The
    // buffer starts zeroed, so the bytes after a short text are copied as zeros.
    text[0] = static_cast<unsigned char>(std::min<int>(text[0], kFunctionKeyTextBytes - 1));
    std::copy(text, text + kFunctionKeyTextBytes, key.texts[i]);
  }
}

}  // namespace

int16_t run_shortcut_preferences_panel(ShortcutPreferences& record) {
  PreferencesPanel p(kShortcutPanelTemplate, kPanelShortcuts, kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  int16_t key = 1;
  LegacyPopup keys;
  popup_attach(&keys, tbx_selected_resource_file(), p.dialog(), kShortcutPanelTemplate, kKeyPopup, -1,
               kFunctionKeyMenu, nullptr, &key, nullptr, 1, 0);
  show_key(p, record.keys[0]);
  for (;;) {
    const int16_t item = p.next_item();
    if (item == 1) {
      take_key(p, record.keys[key - 1]);
      return kPreferencesOk;
    }
    // The fields on screen are not taken, but keys left earlier through the pop-up are already in
    // the record.
    if (item == kCancel) return kPreferencesCancel;
    if (item == kPanelPopup) {
      if (const int16_t next = p.chosen_panel()) {
        take_key(p, record.keys[key - 1]);
        return next;
      }
    } else if (item == kKeyPopup) {
      // Tracking the pop-up changes key through the pointer given to popup_attach, so the old
      // number is kept to tell whose texts the fields still hold.
      const int16_t before = key;
      if (popup_track_click(&keys) && key >= 1 && key <= kFunctionKeyCount) {
        take_key(p, record.keys[before - 1]);
        show_key(p, record.keys[key - 1]);
      } else {
        // Putting the old number back keeps key a valid index for the next copy into the record.
        key = before;
      }
    } else if (item >= kFirstLabel && item < kFirstLabel + kFunctionKeyTextCount) {
      // A click on a label selects the field it belongs to: item 12 gives 7 + 12 - 11, field 8.
      tbx_select_item_text(p.dialog(), static_cast<int16_t>(kFirstText + item - kFirstLabel), 0, kSelectAll);
    }
  }
}
