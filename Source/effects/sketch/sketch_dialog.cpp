// The Sketch dialog: the preview, five sliders over the settings and the presets. Every slider
// change renders the preview again; Cancel puts back the settings the dialog opened with.
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/sketch/sketch.h"
#include "prefs/named_presets.h"
#include "app/text/reverse_lookup.h"
#include "tbx_menu.h"

namespace {

enum : int16_t {
  kPreviewItem = 3,
  kSensitivityItem = 4,
  kSmoothingItem = 5,
  kGrainItem = 6,
  kHighItem = 7,
  kLowItem = 8,
  kPresetTitleItem = 9,
  kPresetItem = 10,
  kSavePresetItem = 11,
};
enum : int16_t { kSensitivityTitle = 178, kSmoothingTitle = 179, kGrainTitle = 180, kHighTitle = 181, kLowTitle = 182 };
// The labels the slider titles are measured against: the widest sets where every slider starts.
constexpr int16_t kLabelWidthItems[5] = {169, 170, 160, 161, 162};
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kSliderStep = 0x100;  // 1/256
// Index i stands for the same setting in this table, kMembers, kSliderActions, kLabelWidthItems
// and sketch_slider_values: sensitivity, smoothing, grain, high, low. A change of order must be
// made in all of them.
constexpr int16_t kSliderItems[5] = {kSensitivityItem, kSmoothingItem, kGrainItem, kHighItem, kLowItem};

// There is one instance for the whole program, because the slider actions take no arguments and
// have to find the dialog's state by themselves. The sliders and the pop-up are given addresses
// inside it, so it must outlive each dialog.
struct SketchDialogState {
  SliderEffectDialog frame;
  int16_t preset_value = 1;               // kept between dialogs
  int32_t sketch_slider_values[5] = {};  // 16.16, linked to the sliders
};

SketchDialogState& dialog_state() {
  static SketchDialogState state;
  return state;
}

float SketchSettings::*const kMembers[5] = {&SketchSettings::sensitivity, &SketchSettings::smoothing,
                                            &SketchSettings::grain, &SketchSettings::threshold_high,
                                            &SketchSettings::threshold_low};

// Adding 0.5 before the cast rounds to the nearest step, which is enough because no setting's
// range goes below zero: 0.1 gives 6553.6, stored as 6554 instead of 6553.
void slider_values_from_settings() {
  const SketchSettings& s = sketch_settings();
  for (int i = 0; i < 5; ++i)
    dialog_state().sketch_slider_values[i] = static_cast<int32_t>(static_cast<double>(s.*kMembers[i]) * 65536.0 + 0.5);
}

// The picture and rectangle come from the preview, not from the dialog's target; when the preview
// has no picture to offer, nothing is rendered.
void render_preview() {
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  if (shown) sketch_picture(shown, &rect, sketch_mask_flag(), true);
}

int slider_moved(int index) {
  // The setting must be written before the rendering, which reads the settings and not the
  // sliders. A slider value of 0x18000 is 98304, and 98304 / 65536.0 gives 1.5.
  sketch_settings().*kMembers[index] = static_cast<float>(dialog_state().sketch_slider_values[index] / 65536.0);
  set_cursor_by_id(kBusyCursor, 0);
  render_preview();
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
  return 0;
}

void choose_preset() {
  SketchDialogState& st = dialog_state();
  if (!st.frame.track_popup()) return;
  TbxMenuHandle menu = tbx_find_menu(kSketchPresetMenu);
  if (!menu) return;
  unsigned char name[256] = {};
  tbx_get_menu_item_text(menu, st.preset_value, name);
  // The menu shows substituted names while the preset file knows the stored ones, so the chosen
  // text is turned back before the lookup.
  preset_reverse_lookup(kSketchPresetType).TranslateInPlace(name);
  apply_sketch_preset(name);
}

}  // namespace

int sketch_sensitivity_changed() { return slider_moved(0); }
int sketch_smoothing_changed() { return slider_moved(1); }
int sketch_grain_changed() { return slider_moved(2); }
int sketch_threshold_high_changed() { return slider_moved(3); }
int sketch_threshold_low_changed() { return slider_moved(4); }

namespace {
constexpr SliderActionProc kSliderActions[5] = {sketch_sensitivity_changed, sketch_smoothing_changed,
                                                sketch_grain_changed, sketch_threshold_high_changed,
                                                sketch_threshold_low_changed};
}  // namespace

void sketch_dialog_item_draw(TbxDialogPtr, int16_t item) {
  SketchDialogState& st = dialog_state();
  if (item == kPreviewItem) {
    render_preview();
    draw_effect_preview();
  } else if (item >= kSensitivityItem && item <= kLowItem) {
    // Items 4 to 8 are consecutive, which is what lets one range test cover the five sliders.
    st.frame.sync_slider(item);
  }
}

void dispose_sketch_sliders() { dialog_state().frame.dispose_sliders(); }

void show_sketch_settings_in_dialog() {
  SketchDialogState& st = dialog_state();
  // Without an open dialog the loaded settings stand as they are and no slider needs to follow.
  if (!st.frame.dialog()) return;
  // The 16.16 values have to be refreshed first: each action below copies its slider's value back
  // into the settings, so stale values would overwrite the preset just loaded.
  slider_values_from_settings();
  for (int i = 0; i < 5; ++i)
    if (LegacySlider* s = st.frame.slider_of(kSliderItems[i])) {
      slider_set_value(s, st.sketch_slider_values[i], 0);
      // Each action renders, so applying a preset draws the preview once for every slider present.
      kSliderActions[i]();
    }
}

bool run_sketch_dialog(picture* target, const ShortRect& rect) {
  SketchDialogState& st = dialog_state();
  SketchSettings& s = sketch_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  // The menu is filled before it is looked up, and it is released again if the dialog does not
  // open.
  fill_sketch_preset_menu(true);
  TbxMenuHandle menu = tbx_find_menu(kSketchPresetMenu);
  if (!st.frame.open(kSketchDialog, target, rect, kPreviewItem, 0, sketch_dialog_item_draw)) {
    release_dialog_popup_menu(kSketchPresetMenu, menu, false);
    return false;
  }
  // The copy is taken before any slider or preset can change the settings, since both write
  // straight into the shared ones; Cancel restores from it.
  const SketchSettings kept = s;
  // The sliders are tied to these values by address, so they must hold the current settings before
  // the sliders are made.
  slider_values_from_settings();
  st.frame.attach_popup(kPresetItem, kPresetTitleItem, kSketchPresetMenu, menu, &st.preset_value);
  int32_t* v = st.sketch_slider_values;
  // The limits are 16.16 and match the ranges the script parser uses: 0x40000 is 4.0, 0x60000 is
  // 6.0, 0x20000 is 2.0 and 0x10000 is 1.0, or 100%.
  const std::vector<EffectSliderRow> sliders = {
      {kSensitivityItem, kSensitivityTitle, 0x10000, 0x40000, kSliderStep, slider_text_fixed2,
       sketch_sensitivity_changed, &v[0]},
      {kSmoothingItem, kSmoothingTitle, 0x10000, 0x60000, kSliderStep, slider_text_fixed2, sketch_smoothing_changed,
       &v[1]},
      {kGrainItem, kGrainTitle, 0, 0x20000, kSliderStep, slider_text_fixed2, sketch_grain_changed, &v[2]},
      {kHighItem, kHighTitle, 0, 0x10000, kSliderStep, slider_text_percent, sketch_threshold_high_changed, &v[3]},
      {kLowItem, kLowTitle, 0, 0x10000, kSliderStep, slider_text_percent, sketch_threshold_low_changed, &v[4]},
  };
  if (!st.frame.add_sliders(sliders, std::vector<int16_t>(std::begin(kLabelWidthItems), std::end(kLabelWidthItems)),
                            "99.00")) {
    error_alert(kOutOfMemoryAlert);
    s = kept;
    return false;
  }
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        // OK has nothing to copy, because the settings already hold what the sliders last set.
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        s = kept;
        st.frame.close();
        return false;
      case kPresetItem:
        choose_preset();
        break;
      case kSavePresetItem:
        // The menu is rebuilt only after a successful save; otherwise its list has not changed.
        if (save_sketch_preset()) rebuild_sketch_preset_menu(st.frame.dialog());
        break;
      case kSensitivityItem:
      case kSmoothingItem:
      case kGrainItem:
      case kHighItem:
      case kLowItem:
        // The loop only hands over the tracking; the settings and the preview change through the
        // slider's action.
        st.frame.track_slider(item);
        break;
      default:
        break;
    }
  }
}

void rebuild_sketch_preset_menu(TbxWindowRecord* dialog) {
  SketchDialogState& st = dialog_state();
  // A call for a dialog other than the one now open, or for none, does nothing.
  if (!dialog || dialog != st.frame.dialog()) return;
  refill_preset_popup(st.frame, kSketchPresetMenu, fill_sketch_preset_menu);
}
