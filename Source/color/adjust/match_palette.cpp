/*
 * Moves the colours of a target picture toward those of another open document, through a dialog
 * with a source menu and five sliders. Opening the dialog lists the sources and copies the
 * settings into 16.16 twins; a slider move copies the twins back and invalidates the preview,
 * whose drawing reads the settings again. Preview and final change go through the same render
 * function and differ only in its flags. The undo checkpoint is made after OK, so cancelling opens
 * no undo step.
 */
#include "color/adjust/match_palette.h"

#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

enum : int16_t {
  kResetItem = 3,
  kPreviewItem = 4,
  kSourceTitleItem = 5,
  kSourceItem = 6,
  kColorItem = 7,
  kColorVariationItem = 8,
  kBrightnessItem = 9,
  kBrightnessVariationItem = 10,
  kAmountItem = 11,
};
enum : int16_t { kColorTitle = 183, kVariationTitle = 65, kBrightnessTitle = 34, kAmountTitle = 18 };

// Kept in one static instance because the item procedure receives only the dialog and an item
// number and has to reach the frame and the sources from there.
struct MatchPaletteDialog {
  SliderEffectDialog frame;
  bool use_mask = false;
  std::vector<canvas*> sources;  // the listed windows' documents, in menu order
  int32_t twins[5] = {};         // 16.16, linked to the sliders in item order
};

MatchPaletteDialog& dialog_state() {
  static MatchPaletteDialog state;
  return state;
}

// The index order is also that of the twins and of the item and title arrays in
// match_palette_dialog; reordering one alone would tie a slider to the wrong setting.
double* setting_of(int i) {
  MatchPaletteSettings& s = match_palette_settings();
  double* fields[5] = {&s.match_color, &s.match_color_variation, &s.match_brightness, &s.match_brightness_variation,
                       &s.match_amount};
  return fields[i];
}

void take_twins() {
  for (int i = 0; i < 5; ++i) *setting_of(i) = dialog_state().twins[i] / 65536.0;
}

// Menu items count from 1, so item 3 means sources[2]; that holds only while the loaded menu
// brings no items of its own. A number outside the list, for instance one kept from when more
// windows were open, gives null.
canvas* chosen_source() {
  const MatchPaletteDialog& st = dialog_state();
  const int16_t item = match_palette_settings().source_item;
  return item >= 1 && item <= static_cast<int16_t>(st.sources.size()) ? st.sources[static_cast<size_t>(item - 1)] : nullptr;
}

void render(picture* target, const ShortRect& rect, bool preview) {
  const MatchPaletteSettings& s = match_palette_settings();
  match_palette_render(chosen_source(), target, rect, dialog_state().use_mask, preview, !preview, s.match_brightness,
                       s.match_brightness_variation, s.match_color, s.match_color_variation, s.match_amount);
}

// The source menu: one item per listed document window, titled as its window.
TbxMenuHandle build_source_menu() {
  MatchPaletteDialog& st = dialog_state();
  // The list holds plain pointers that it does not own. It is rebuilt for each dialog and stays
  // filled after closing, because the final render still looks up its source here.
  st.sources.clear();
  TbxMenuHandle menu = tbx_load_menu(kMatchPaletteSourceMenu);
  if (!menu) return nullptr;
  if (current_edit_area()) {
    for (BrslEditArea* area : window_menu_documents()) {
      canvas* c = area ? area->GetCanvas() : nullptr;
      if (!c) continue;
      // The item is appended with a one-space placeholder and then given its title; as the newest
      // item, its number equals the item count.
      const unsigned char blank[] = "\x01 ";
      tbx_append_menu_item(menu, blank);
      unsigned char title[256] = {};
      // The length of a Pascal string must fit its first byte, hence the cut at 255 characters.
      const std::string name = c->file_name.substr(0, 255);
      title[0] = static_cast<unsigned char>(name.size());
      name.copy(reinterpret_cast<char*>(title + 1), name.size());
      tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), title);
      st.sources.push_back(c);
    }
  }
  tbx_install_menu(menu, -1);
  return menu;
}

void set_twins_from_settings() {
  for (int i = 0; i < 5; ++i) dialog_state().twins[i] = static_cast<int32_t>(*setting_of(i) * 65536.0 + 0.5);
}

// True on OK with the settings the dialog shows.
bool match_palette_dialog(picture* target, const ShortRect& rect) {
  MatchPaletteDialog& st = dialog_state();
  MatchPaletteSettings& s = match_palette_settings();
  set_twins_from_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxMenuHandle menu = build_source_menu();
  if (!menu) return false;
  if (!st.frame.open(kMatchPaletteDialog, target, rect, kPreviewItem, 0, match_palette_item_proc)) {
    release_channel_source_menu(kMatchPaletteSourceMenu, menu);
    return false;
  }
  const Fixed step = tbx_fixed_ratio(1, 256);
  std::vector<EffectSliderRow> sliders;
  const int16_t items[5] = {kColorItem, kColorVariationItem, kBrightnessItem, kBrightnessVariationItem, kAmountItem};
  const int16_t titles[5] = {kColorTitle, kVariationTitle, kBrightnessTitle, kVariationTitle, kAmountTitle};
  for (int i = 0; i < 5; ++i) {
    // The two variation weights run from -1 to 1, the others from 0 to 1, with 0x10000 standing
    // for 1.0.
    const bool signed_range = items[i] == kColorVariationItem || items[i] == kBrightnessVariationItem;
    sliders.push_back({items[i], titles[i], signed_range ? -0x10000 : 0, 0x10000, step, slider_text_percent, nullptr,
                       &st.twins[i]});
  }
  if (!st.frame.add_sliders(sliders, {kColorTitle, kVariationTitle, kBrightnessTitle, kAmountTitle}, "99.00")) {
    release_channel_source_menu(kMatchPaletteSourceMenu, menu);
    return false;
  }
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kMatchPaletteSourceMenu, menu, &s.source_item);
  // Sliders and pop-up change the live settings while the dialog is open, so Cancel needs this
  // copy to put them back.
  const MatchPaletteSettings kept = s;
  st.frame.show();
  for (;;) {
    switch (const int16_t item = st.frame.next_item()) {
      case SliderEffectDialog::kOk:
        take_twins();
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        st.frame.close();
        s = kept;
        return false;
      case kResetItem:
        // The four match weights go to 0 and the amount to 1.0. Writing the twins does not move
        // the sliders, so each one is synced afterwards.
        for (int i = 0; i < 4; ++i) st.twins[i] = 0;
        st.twins[4] = 0x10000;
        take_twins();
        for (int16_t slider : items) st.frame.sync_slider(slider);
        invalidate_effect_preview();
        break;
      case kSourceItem:
        st.frame.track_popup();
        invalidate_effect_preview();
        break;
      default:
        // The range test relies on the five sliders having consecutive item numbers, 7 to 11.
        if (item >= kColorItem && item <= kAmountItem && st.frame.track_slider(item)) {
          take_twins();
          invalidate_effect_preview();
        }
        break;
    }
  }
}

}  // namespace

MatchPaletteSettings& match_palette_settings() {
  static MatchPaletteSettings settings;
  return settings;
}

void match_palette_item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem) {
    render_effect_preview([](picture* shown, const ShortRect& rect) { render(shown, rect, true); });
  } else if (item >= kColorItem && item <= kAmountItem) {
    dialog_state().frame.sync_slider(item);
  }
}

void run_match_palette(int16_t playback) {
  if (!current_edit_area()) return;
  FocusTarget t;
  if (!choose_focus_target(playback != 0, &t)) return;
  // Set before the dialog opens, since its preview already passes the flag to the render.
  dialog_state().use_mask = !t.plain;
  if (!match_palette_dialog(t.target, t.area)) return;
  clear_user_abort();
  // The checkpoint has to come before the render, while the target still holds the pixels that
  // undo must bring back.
  checkpoint_focus_target(t, kMatchPaletteUndoKind);
  render(t.target, t.area, false);
  finish_focus_run(t, false, nullptr);
}
