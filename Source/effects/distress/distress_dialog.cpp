// The Distress dialog: the preview, the five sliders and the roughening source's pop-up (paper
// grain, the clone source's luminance, then the channels). A slider shows its change at once;
// a new source is shown at the next redraw of the preview.
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/document_globals.h"
#include "effects/distress/distress.h"
#include "effects/focus/slider_effect_dialog.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"

namespace {

enum : int16_t {
  // The range tests in item_proc and in the dialog loop take items 4 to 8 as the sliders, so these
  // five must stay consecutive, with the edge size first and the threshold last.
  kPreviewItem = 3,
  kEdgeSizeItem = 4,
  kEdgeAmountItem = 5,
  kSmoothingItem = 6,
  kVarianceItem = 7,
  kThresholdItem = 8,
  kSourceTitleItem = 9,
  kSourceItem = 10,
};
enum : int16_t { kEdgeSizeTitle = 169, kEdgeAmountTitle = 170, kSmoothingTitle = 160, kVarianceTitle = 161,
                 kThresholdTitle = 162 };
constexpr int16_t kCloneLuminanceItem = 2;

// A single static instance, because the slider rows are given the addresses of its values and the
// callbacks, which get no context argument, can reach it only through dialog_state().
struct DistressDialog {
  SliderEffectDialog frame;
  bool use_mask = false;
  int32_t values[5] = {};  // 16.16 copies linked to the sliders
};

DistressDialog& dialog_state() {
  static DistressDialog state;
  return state;
}

// Adding 0.5 before the cast rounds values of zero and above to the nearest 1/65536: 0.1 gives
// 6554.1, stored as 6554. A negative value would not be rounded this way.
int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// The order of the pointers here must match the order in which distress_dialog fills values[0] to
// values[4]; swapping one side alone would cross two settings.
void take_slider_values() {
  DistressDialog& st = dialog_state();
  DistressSettings& s = distress_settings();
  float* settings[5] = {&s.edge_size, &s.edge_amount, &s.smoothing, &s.variance, &s.threshold};
  for (int i = 0; i < 5; ++i) *settings[i] = static_cast<float>(st.values[i] / 65536.0);
}

void render_preview() {
  render_distress_preview(dialog_state().use_mask);
}

void item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_preview();
  else if (item >= kEdgeSizeItem && item <= kThresholdItem)
    dialog_state().frame.sync_slider(item);
}

// The settings must be written first, since the preview call passes on nothing but the mask flag.
int slider_moved() {
  take_slider_values();
  render_preview();
  return 0;
}

}  // namespace

void dispose_distress_sliders() { dialog_state().frame.dispose_sliders(); }

// True on OK with the settings the dialog shows; Cancel puts back those it opened with.
bool distress_dialog(picture* target, const ShortRect& rect, bool use_mask) {
  DistressDialog& st = dialog_state();
  DistressSettings& s = distress_settings();
  // Copied before anything below can change the settings, including the fallback of the source, so
  // that Cancel brings back the very state the dialog was opened with.
  const DistressSettings kept = s;
  st.use_mask = use_mask;
  set_cursor_by_id(kDefaultCursorId, 0);
  if (!st.frame.open(kDistressDialog, target, rect, kPreviewItem, 0, item_proc)) return false;
  // Values from 3 up stand for channels, numbered two lower: 3 asks for channel 1, 5 for channel
  // 3. A remembered channel that the lookup no longer finds falls back to the paper grain.
  if (s.using_source >= 3 && !nth_channel_entry(static_cast<int16_t>(s.using_source - 2), false))
    s.using_source = kDistressUsingPaperGrain;
  TbxMenuHandle menu = load_channel_source_menu(kDistressSourceMenu);
  st.values[0] = to_fixed(s.edge_size);
  st.values[1] = to_fixed(s.edge_amount);
  st.values[2] = to_fixed(s.smoothing);
  st.values[3] = to_fixed(s.variance);
  st.values[4] = to_fixed(s.threshold);
  // Limits are 16.16 numbers: 0x10000 is 1.0, 0x640000 is 100.0 and 0x30000 is 3.0. So both sizes
  // run from 1 to 100, the edge amount to 1.0, the variance to 2.0 and the threshold to 3.0.
  const std::vector<EffectSliderRow> sliders = {
      {kEdgeSizeItem, kEdgeSizeTitle, 0x10000, 0x640000, tbx_fixed_ratio(1, 10), slider_text_fixed2, slider_moved,
       &st.values[0]},
      {kEdgeAmountItem, kEdgeAmountTitle, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_percent, slider_moved,
       &st.values[1]},
      {kSmoothingItem, kSmoothingTitle, 0x10000, 0x640000, tbx_fixed_ratio(1, 10), slider_text_fixed2, slider_moved,
       &st.values[2]},
      {kVarianceItem, kVarianceTitle, 0, 0x20000, tbx_fixed_ratio(1, 256), slider_text_percent, slider_moved,
       &st.values[3]},
      {kThresholdItem, kThresholdTitle, 0, 0x30000, tbx_fixed_ratio(1, 256), slider_text_percent, slider_moved,
       &st.values[4]},
  };
  if (!st.frame.add_sliders(sliders, {kEdgeSizeTitle, kEdgeAmountTitle, kSmoothingTitle, kVarianceTitle, kThresholdTitle},
                            "99.00")) {
    error_alert(kOutOfMemoryAlert);
    release_channel_source_menu(kDistressSourceMenu, menu);
    s = kept;
    return false;
  }
  // The pop-up is tied to the setting itself, not to a copy in values, so take_slider_values does
  // not deal with the source.
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kDistressSourceMenu, menu, &s.using_source);
  if (menu) {
    if (clone_source)
      tbx_enable_menu_item(menu, kCloneLuminanceItem);
    else
      tbx_disable_menu_item(menu, kCloneLuminanceItem);
  }
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      take_slider_values();
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      st.frame.close();
      // Slider moves have already written into the shared settings by now, so the whole structure
      // is put back.
      s = kept;
      return false;
    }
    if (item >= kEdgeSizeItem && item <= kThresholdItem && st.frame.track_slider(item)) {
      take_slider_values();
    } else if (item == kSourceItem) {
      st.frame.track_popup();
      invalidate_effect_preview();
    }
  }
}
