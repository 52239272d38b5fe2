/*
 * Runs the settings dialog of the halftone fill and its live preview. The sliders and the pop-up
 * write into one static dialog state; take_dialog_values copies that state into the run-wide
 * settings, while the colours and the inverted flag are changed there directly. A preview run
 * rebuilds the dot pattern and then renders from the settings, so new values must reach them
 * first. The settings are copied before the dialog opens, and Cancel puts the copy back.
 */
#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/pop_art/pop_art.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_control.h"
#include "tbx_fixed.h"

namespace {

enum : int16_t {
  kPreviewItem = 3,
  kUsingTitleItem = 4,
  kUsingItem = 5,
  kScaleItem = 6,
  kFirstColourItem = 7,
  kSecondColourItem = 8,
  kInvertedItem = 9,
  kContrastItem = 10,
};
enum : int16_t { kScaleTitle = 25, kContrastTitle = 136 };  // string list 2
constexpr int16_t kPromptList = 400;
enum : int16_t { kFirstColourPrompt = 86, kSecondColourPrompt = 85 };

struct PopArtDialog {
  SliderEffectDialog frame;
  int32_t scale = 0x10000, contrast = 0;  // 16.16, linked to the sliders
  int16_t using_source = kPopArtOwnPixels;  // the pop-up's value
};

// Static because the slider and drawing callbacks get no pointer to the dialog's state, and the
// controls are given addresses of its fields.
PopArtDialog& dialog_state() {
  static PopArtDialog state;
  return state;
}

// Contrast goes from 16.16 to a real number: 0x30000 becomes 3.0. The colours and the inverted
// flag are not touched, as they have no copy in the dialog state.
void take_dialog_values() {
  PopArtParams& s = pop_art_params();
  const PopArtDialog& st = dialog_state();
  s.scale = st.scale;
  s.using_source = st.using_source;
  s.contrast = st.contrast / 65536.0;
}

void render_preview() {
  set_cursor_by_id(4, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  // The pattern depends on scale and inversion, so it is rebuilt before the render that reads it;
  // without a picture the preview is still drawn.
  prepare_pop_art_pattern();
  if (shown) render_pop_art(shown, rect, pop_art_params().using_source, pop_art_merge(), true);
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
}

}  // namespace

void draw_pop_art_dialog_item(TbxDialogPtr dialog, int16_t item) {
  switch (item) {
    case kPreviewItem:
      render_preview();
      return;
    case kScaleItem:
    case kContrastItem:
      dialog_state().frame.sync_slider(item);
      return;
    case kFirstColourItem:
      draw_colour_swatch(dialog, item, pop_art_params().first_colour);
      return;
    case kSecondColourItem:
      draw_colour_swatch(dialog, item, pop_art_params().second_colour);
      return;
    default:
      return;
  }
}

int pop_art_slider_moved() {
  take_dialog_values();
  render_preview();
  return 0;
}

bool pop_art_dialog(picture* target, const ShortRect& rect) {
  PopArtDialog& st = dialog_state();
  PopArtParams& s = pop_art_params();
  const PopArtParams kept = s;
  TbxMenuHandle menu = load_channel_source_menu(kPopArtMenu);
  if (!menu) return false;
  if (!st.frame.open(kPopArtDialog, target, rect, kPreviewItem, 0, draw_pop_art_dialog_item)) {
    release_channel_source_menu(kPopArtMenu, menu);
    return false;
  }
  // The settings outlive a dialog, so a remembered channel may be gone by now: 6 looks up channel
  // 2, and if there is none the source falls back to kPopArtOwnPixels.
  if (s.using_source >= kPopArtChannelSource && !nth_channel_entry(s.using_source - 4, false))
    s.using_source = kPopArtOwnPixels;
  st.scale = s.scale;
  st.using_source = s.using_source;
  // Adding 0.5 before the truncation rounds to the nearest 16.16 step: 2.7 gives 176947.2 and so
  // 176947.
  st.contrast = static_cast<int32_t>(std::trunc(s.contrast * 65536.0 + 0.5));
  if (TbxControlHandle box = st.frame.control(kInvertedItem)) tbx_set_control_value(box, s.inverted ? 1 : 0);
  st.frame.draw_user_item(kFirstColourItem);
  st.frame.draw_user_item(kSecondColourItem);
  st.frame.attach_popup(kUsingItem, kUsingTitleItem, kPopArtMenu, menu, &st.using_source);
  // Both pairs of limits are 16.16: 0x4000 to 0x20000 is a scale of 0.25 to 2.0, and 0 to 0x40000
  // a contrast of 0 to 4.
  if (!st.frame.add_sliders({{kScaleItem, kScaleTitle, 0x4000, 0x20000, tbx_fixed_ratio(5, 100), slider_text_percent,
                              pop_art_slider_moved, &st.scale},
                             {kContrastItem, kContrastTitle, 0, 0x40000, tbx_fixed_ratio(1, 256), slider_text_percent,
                              pop_art_slider_moved, &st.contrast}},
                            {kContrastTitle}, "99.00")) {
    error_alert(kOutOfMemoryAlert);
    s = kept;
    return false;
  }
  prepare_pop_art_pattern();
  st.frame.show();
  for (;;) {
    switch (const int16_t item = st.frame.next_item()) {
      case SliderEffectDialog::kOk:
        take_dialog_values();
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        st.frame.close();
        s = kept;
        return false;
      case kUsingItem:
        st.frame.track_popup();
        s.using_source = st.using_source;
        invalidate_effect_preview();
        break;
      case kScaleItem:
      case kContrastItem:
        if (st.frame.track_slider(item)) {
          take_dialog_values();
          invalidate_effect_preview();
        }
        break;
      case kFirstColourItem:
        pick_effect_colour(st.frame.dialog(), item, kPromptList, kFirstColourPrompt, &s.first_colour);
        break;
      case kSecondColourItem:
        pick_effect_colour(st.frame.dialog(), item, kPromptList, kSecondColourPrompt, &s.second_colour);
        break;
      case kInvertedItem:
        s.inverted = !s.inverted;
        if (TbxControlHandle box = st.frame.control(kInvertedItem)) tbx_set_control_value(box, s.inverted ? 1 : 0);
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}
