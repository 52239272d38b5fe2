// The Place Elements dialog: the number of repulsion rounds typed in, the two switches, five
// sliders and the nesting depth as radio buttons. The settings change only on OK.
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/unit_fields.h"
#include "app/text/key_script.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/place_elements/place_elements.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_text.h"

namespace {

enum : int16_t {
  kIterationsItem = 3,
  kDisplayItem = 4,
  kCullItem = 5,
  kIterationsLabelItem = 6,
  kPointsItem = 8,
  kRadiusItem = 9,
  kOversizingItem = 10,
  kAmbientItem = 11,
  kDelayItem = 12,
  kOneLevelItem = 13,
  kThreeLevelsItem = 15,
};
enum : int16_t { kPointsTitle = 145, kRadiusTitle = 146, kOversizingTitle = 147, kAmbientTitle = 148, kDelayTitle = 149 };
constexpr int16_t kMissingDialogMessage = 217;
constexpr int16_t kEveryCharacter = 32000;
constexpr int16_t kAllCharacters = 32767;

struct PlaceDialogState {
  // Null while no dialog is open. The draw callback is handed just a window and an item number, so
  // it finds the open dialog through this pointer.
  SliderEffectDialog* frame = nullptr;
  // 16.16, linked to the sliders of items 8 to 12.
  int32_t points = 0, radius = 0, oversizing = 0, ambient = 0, delay = 0;
};

PlaceDialogState& dialog_state() {
  static PlaceDialogState state;
  return state;
}

int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }
// 0x8000 is one half in 16.16, so 0x27FFF gives 2 and 0x28000 gives 3.
int16_t rounded(int32_t v) { return static_cast<int16_t>((v + 0x8000) >> 16); }

void whole_number_text(int32_t value, unsigned char* out, uint8_t) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", rounded(value));
  tbx_cstr_to_pstr(text, out);
}

// The radio items are 13 to 15, so an item's number less 12 is its depth: a depth of 2 turns item
// 14 on and items 13 and 15 off.
void show_levels(TbxDialogPtr d, int16_t levels) {
  for (int16_t item = kOneLevelItem; item <= kThreeLevelsItem; ++item)
    tbx_set_dialog_item_value(d, item, item - 12 == levels ? 1 : 0);
}

void toggle(TbxDialogPtr d, int16_t item, uint8_t* flag) {
  *flag = *flag ? 0 : 1;
  tbx_set_dialog_item_value(d, item, *flag);
}

}  // namespace

// A call for an item that is no slider, or one that comes while st.frame is null, does nothing.
void place_elements_item_draw(TbxWindowRecord*, int16_t item) {
  if (PlaceDialogState& st = dialog_state(); st.frame && item >= kPointsItem && item <= kDelayItem)
    st.frame->sync_slider(item);
}

bool place_elements_dialog() {
  PlaceElementsSettings& s = place_elements_settings();
  PlaceDialogState& st = dialog_state();
  SliderEffectDialog frame;
  if (!frame.open_plain(kPlaceElementsDialog, place_elements_item_draw)) {
    error_alert(kMissingDialogMessage);
    return false;
  }
  // frame is a local, so each return below first sets st.frame back to null; a pointer left behind
  // would lead the draw callback to a destroyed object.
  st.frame = &frame;
  st.points = static_cast<int32_t>(s.npoints) << 16;
  st.radius = to_fixed(s.radius_fraction);
  st.oversizing = to_fixed(s.win_oversizing);
  st.ambient = to_fixed(s.ambient_amt);
  st.delay = static_cast<int32_t>(s.delay_time) << 16;
  // The bounds are 16.16: oversizing 2 to 10, radius 0 to 2, ambient 0 to 1, points 4 to 100,
  // delay 1 to 10. The script parser accepts wider ranges, up to 1000 points for one, so played
  // settings can lie outside a slider's range.
  const std::vector<EffectSliderRow> sliders = {
      {kOversizingItem, kOversizingTitle, 0x20000, 0xA0000, tbx_fixed_ratio(1, 10), slider_text_fixed1, nullptr,
       &st.oversizing},
      {kRadiusItem, kRadiusTitle, 0, 0x20000, tbx_fixed_ratio(1, 100), slider_text_fixed2, nullptr, &st.radius},
      {kAmbientItem, kAmbientTitle, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_fixed2, nullptr, &st.ambient},
      {kPointsItem, kPointsTitle, 0x40000, 0x640000, 0x10000, whole_number_text, nullptr, &st.points},
      {kDelayItem, kDelayTitle, 0x10000, 0xA0000, 0x10000, whole_number_text, nullptr, &st.delay},
  };
  if (!frame.add_sliders(sliders, {kRadiusTitle}, "99.00")) {
    st.frame = nullptr;
    return false;
  }
  TbxDialogPtr d = frame.dialog();
  // The switches and the depth are worked on as copies, as the sliders are in st, so Cancel has
  // nothing to put back.
  uint8_t display = s.display_iterations, cull = s.cull_interiors;
  int16_t levels = s.nlevels;
  set_item_text_number(dialog_item_handle(d, kIterationsItem), s.niterations);
  tbx_set_dialog_item_value(d, kDisplayItem, display);
  tbx_set_dialog_item_value(d, kCullItem, cull);
  show_levels(d, levels);
  tbx_select_item_text(d, kIterationsItem, 0, kEveryCharacter);
  frame.show();
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);
  bool accepted = false;
  for (bool open = true; open;) {
    const int16_t item = frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk: {
        int16_t rounds = 0;
        // This break leaves the switch but not the loop: a number that is refused keeps the dialog
        // open with no setting touched. The limits match those of "niterations" in the script
        // parser.
        if (!read_item_short_checked(dialog_item_handle(d, kIterationsItem), &rounds, 0, 1000)) break;
        // dot_power has no control in this dialog and keeps its value.
        s.niterations = rounds;
        s.nlevels = levels;
        s.npoints = rounded(st.points);
        s.delay_time = rounded(st.delay);
        s.radius_fraction = static_cast<float>(st.radius / 65536.0);
        s.win_oversizing = static_cast<float>(st.oversizing / 65536.0);
        s.ambient_amt = static_cast<float>(st.ambient / 65536.0);
        s.display_iterations = display;
        s.cull_interiors = cull;
        accepted = true;
        open = false;
        break;
      }
      case SliderEffectDialog::kCancel:
        open = false;
        break;
      case kIterationsItem: {
        int16_t again = 0;  // the script to restore stays the one kept at the start
        force_roman_key_script(&again);
        break;
      }
      case kDisplayItem:
        toggle(d, kDisplayItem, &display);
        break;
      case kCullItem:
        toggle(d, kCullItem, &cull);
        break;
      // A click on the label works like one in the number field, and also selects the whole number
      // so that typing replaces it.
      case kIterationsLabelItem: {
        int16_t again = 0;
        force_roman_key_script(&again);
        tbx_select_item_text(d, kIterationsItem, 0, kAllCharacters);
        break;
      }
      // Tracking changes the linked values in st, which are read back at OK.
      case kPointsItem:
      case kRadiusItem:
      case kOversizingItem:
      case kAmbientItem:
      case kDelayItem:
        frame.track_slider(item);
        break;
      default:
        if (item >= kOneLevelItem && item <= kThreeLevelsItem) {
          levels = static_cast<int16_t>(item - 12);
          show_levels(d, levels);
        }
        break;
    }
  }
  frame.close();
  st.frame = nullptr;
  // OK and Cancel both leave the loop to here, so the key script found at the start comes back
  // either way.
  restore_key_script(saved_script);
  return accepted;
}
