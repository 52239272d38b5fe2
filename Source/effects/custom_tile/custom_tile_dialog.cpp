// The Custom Tile dialog: the preview, the tile source's pop-up (the built-in sources, then the
// canvas's channels), the grout switch and colour, three fixed sliders and up to two sliders
// that the tile source asks for. Every change reaches the settings at once and the preview
// renders from them, so OK keeps what it showed and Cancel puts back what the dialog opened with.
#include <cstdio>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/text/key_script.h"
#include "color/colour_picker.h"
#include "effects/custom_tile/custom_tile.h"
#include "effects/custom_tile/custom_tile_render.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "effects/focus/slider_effect_dialog.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kPreviewItem = 3,
  kSourceItem = 4,
  kBlurRadiusItem = 5,
  kBlurPassesItem = 6,
  kUseGroutItem = 7,
  kSwatchItem = 8,
  kSourceTitleItem = 10,
  kThicknessItem = 12,
  kFirstSourceSliderItem = 13,
  kLastSourceSliderItem = 15,
};
enum : int16_t { kBlurRadiusTitle = 142, kBlurPassesTitle = 138, kThicknessTitle = 108, kBrickWidthTitle = 139,
                 kBrickHeightTitle = 140, kAngleTitle = 102, kScaleTitle = 25, kThresholdTitle = 116 };
// Every slider's title column is as wide as this one title, so that all of them line up.
constexpr int16_t kWidestTitle = kBrickHeightTitle;
// Settings are 16.16 fixed point: kUnit is 1.0 and kTenth is 0.1 cut down from 6553.6, so repeated
// steps of it fall slightly short of exact tenths.
constexpr int32_t kUnit = 0x10000, kTenth = 6553;
// Source 11 is entry 1 of the channel list and 12 is entry 2. custom_tile_boundary_kind does the
// same sum with its own constant of 10, so the two must change together.
constexpr int16_t kFirstChannelSource = 11;

// The sliders and the pop-up write through pointers into working, while the rendering reads
// custom_tile_settings(), so a change shows only once it has been copied across. source_sliders
// counts the rows now shown from item 13 on, which the next change of source has to remove.
struct CustomTileDialog {
  SliderEffectDialog frame;
  CustomTileSettings working;  // the values the sliders and the pop-up are linked to
  int16_t source_sliders = 0;
  int16_t slider_set = 0;
};

// A single static instance, because the item callback receives only the dialog and an item number,
// and because the controls are given pointers to fields of working, which must stay at one
// address.
CustomTileDialog& dialog_state() {
  static CustomTileDialog state;
  return state;
}

// Writes a length-prefixed string: out[0] is the count and the digits follow without a terminating
// zero. A value of 12 << 16 gives 2, '1', '2', and 2.5 is shown as 3.
void slider_text_whole(int32_t value, unsigned char* out, uint8_t) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d", rounded_fixed(value));
  out[0] = static_cast<unsigned char>(n);
  for (int k = 0; k < n; ++k) out[k + 1] = static_cast<unsigned char>(text[k]);
}

// Takes the colour from the settings, not from working, so a new colour must be stored there
// first. The fill is inset by one pixel on each side, which leaves the border to the black frame.
void draw_swatch(TbxDialogPtr dialog) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, kSwatchItem, nullptr, nullptr, &r);
  PortScope scope(&dialog->port);
  ShortRect inside{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1),
                   static_cast<int16_t>(r.right - 1)};
  set_fore_color_packed(custom_tile_settings().grout_color);
  tbx_fill_rect(&inside);
  set_fore_color_packed(0);
  tbx_frame_rect(&r);
}

// Passing true for preview makes the renderer draw on a scratch layer and leave the shown
// picture's pixels alone.
void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    render_custom_tile(shown, rect, true);
  });
}

void custom_tile_dialog_item(TbxDialogPtr dialog, int16_t item) {
  CustomTileDialog& st = dialog_state();
  switch (item) {
    case kPreviewItem: render_preview(); break;
    case kSwatchItem: draw_swatch(dialog); break;
    case kBlurRadiusItem:
    case kBlurPassesItem:
    case kThicknessItem:
    case kFirstSourceSliderItem:
    case kFirstSourceSliderItem + 1:
    case kLastSourceSliderItem:
      // Items 13 to 15 hold a slider only when the chosen source asks for one, so an item without
      // a slider is skipped.
      if (st.frame.slider_of(item)) st.frame.sync_slider(item);
      break;
    default: break;
  }
}

// With grow 0 the item's rectangle is only marked for redraw. With a positive grow it is enlarged
// and erased as well, to clear a slider that is going away: grow 2 adds 2 pixels above, below and
// to the right, but 6 on the left.
void request_item_redraw(int16_t item, int16_t grow) {
  CustomTileDialog& st = dialog_state();
  ShortRect r = st.frame.item_rect(item);
  r.top = static_cast<int16_t>(r.top - grow);
  r.bottom = static_cast<int16_t>(r.bottom + grow);
  r.left = static_cast<int16_t>(r.left - grow - (grow ? 4 : 0));
  r.right = static_cast<int16_t>(r.right + grow);
  PortScope scope(&st.frame.dialog()->port);
  tbx_request_redraw_rect(&r);
  if (grow) tbx_erase_rect(&r);
}

// Copies what every slider shows into the settings.
void take_working_values() {
  // use_grout is left out on purpose of correctness: the checkbox writes it straight to the
  // settings, so working still holds the opening value and copying it would undo the user's click.
  const CustomTileSettings& w = dialog_state().working;
  CustomTileSettings& s = custom_tile_settings();
  s.blur_radius = w.blur_radius;
  s.blur_passes = w.blur_passes;
  s.thickness = w.thickness;
  s.brick_width = w.brick_width;
  s.brick_height = w.brick_height;
  s.angle = w.angle;
  s.scale = w.scale;
  s.threshold = w.threshold;
  s.grout_color = w.grout_color;
  s.using_source = w.using_source;
}

}  // namespace

// Maps a source to the rows built by show_custom_tile_sliders: 1 has brick width and height, 2 to
// 7 have angle and scale, and the rest, channels included, have a threshold.
int16_t custom_tile_slider_set(int16_t using_source) {
  switch (using_source) {
    case 1: return 1;
    case 2:
    case 4:
    case 5:
    case 6:
    case 7: return 2;
    case 3: return 3;
    case 8: return 5;
    case 9: return 6;
    default: return 4;
  }
}

// The sliders the tile source asks for, in items 13 and 14, in place of those shown before.
bool show_custom_tile_sliders(int16_t set) {
  CustomTileDialog& st = dialog_state();
  for (int16_t k = 0; k < st.source_sliders; ++k) {
    const auto item = static_cast<int16_t>(kFirstSourceSliderItem + k);
    // The rectangle has to be read and erased while the slider still exists, so this comes before
    // remove_slider.
    request_item_redraw(item, 2);
    st.frame.remove_slider(item);
  }
  // Zeroed before the new rows are added, so that when add_sliders fails the next call does not
  // try to remove sliders that were never made.
  st.source_sliders = 0;
  st.slider_set = set;
  CustomTileSettings& w = st.working;
  std::vector<EffectSliderRow> rows;
  const EffectSliderRow angle{kFirstSourceSliderItem, kAngleTitle, 0, 180 * kUnit, kUnit, slider_text_whole, nullptr,
                              &w.angle};
  switch (set) {
    case 1:
      rows = {{kFirstSourceSliderItem, kBrickWidthTitle, 2 * kUnit, 100 * kUnit, kUnit, slider_text_whole, nullptr,
               &w.brick_width},
              {kFirstSourceSliderItem + 1, kBrickHeightTitle, 2 * kUnit, 100 * kUnit, kUnit, slider_text_whole, nullptr,
               &w.brick_height}};
      break;
    case 2:
      // Set 3 differs from this one only in its scale slider, which steps by whole numbers instead
      // of tenths.
      rows = {angle, {kFirstSourceSliderItem + 1, kScaleTitle, kUnit, 100 * kUnit, kTenth, slider_text_fixed1, nullptr,
                      &w.scale}};
      break;
    case 3:
      rows = {angle, {kFirstSourceSliderItem + 1, kScaleTitle, kUnit, 100 * kUnit, kUnit, slider_text_whole, nullptr,
                      &w.scale}};
      break;
    // These three sets share one row. Its lowest value is 1; at level 0 mark_values would find no
    // value below the level and mark nothing.
    case 4:
    case 5:
    case 6:
      rows = {{kFirstSourceSliderItem, kThresholdTitle, kUnit, 255 * kUnit, kUnit, slider_text_whole, nullptr,
               &w.threshold}};
      break;
    default: break;
  }
  if (rows.empty()) return true;
  if (!st.frame.add_sliders(rows, {kWidestTitle}, "99.00")) return false;
  st.source_sliders = static_cast<int16_t>(rows.size());
  for (const EffectSliderRow& r : rows) request_item_redraw(r.item, 0);
  return true;
}

bool custom_tile_dialog(picture* target, const ShortRect& area) {
  CustomTileDialog& st = dialog_state();
  CustomTileSettings& s = custom_tile_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  // Loaded before the dialog opens, so the branch for a failed open has to release it itself.
  TbxMenuHandle menu = load_channel_source_menu(kCustomTileSourceMenu);
  if (!st.frame.open(kCustomTileDialog, target, area, kPreviewItem, 0, custom_tile_dialog_item)) {
    release_channel_source_menu(kCustomTileSourceMenu, menu);
    return false;
  }
  // A channel chosen in an earlier run may be gone by now. Source 12 looks up entry 2, and if that
  // is missing the choice falls back to bricks.
  if (s.using_source >= kFirstChannelSource - 1 && !nth_channel_entry(s.using_source - (kFirstChannelSource - 1), false))
    s.using_source = 1;
  // Taken after the fallback above, so Cancel restores a source that was valid when the dialog
  // opened.
  const CustomTileSettings kept = s;
  st.working = s;
  st.source_sliders = 0;
  tbx_set_dialog_item_value(st.frame.dialog(), kUseGroutItem, s.use_grout ? 1 : 0);
  st.frame.draw_user_item(kSwatchItem);
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kCustomTileSourceMenu, menu, &st.working.using_source);
  // Passes may go down to 0, in which case the renderer's blur loop does not run and the grout
  // stays sharp.
  const std::vector<EffectSliderRow> fixed = {
      {kBlurRadiusItem, kBlurRadiusTitle, kUnit, 20 * kUnit, kUnit, slider_text_whole, nullptr, &st.working.blur_radius},
      {kBlurPassesItem, kBlurPassesTitle, 0, 5 * kUnit, kUnit, slider_text_whole, nullptr, &st.working.blur_passes},
      {kThicknessItem, kThicknessTitle, kUnit, 20 * kUnit, kUnit, slider_text_whole, nullptr, &st.working.thickness},
  };
  if (!st.frame.add_sliders(fixed, {kWidestTitle}, "99.00") ||
      !show_custom_tile_sliders(custom_tile_slider_set(s.using_source))) {
    error_alert(kOutOfMemoryAlert);
    if (st.frame.dialog()) st.frame.close();
    s = kept;
    return false;
  }
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        // The closing copy covers the linked values; the grout switch is already in the settings.
        take_working_values();
        st.source_sliders = 0;
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel:
        st.source_sliders = 0;
        st.frame.close();
        s = kept;
        return false;
      case kSourceItem:
        st.frame.track_popup();
        // The source goes into the settings before its sliders are swapped and the preview is
        // invalidated, so the next rendering uses the new source.
        s.using_source = st.working.using_source;
        show_custom_tile_sliders(custom_tile_slider_set(s.using_source));
        invalidate_effect_preview();
        break;
      case kBlurRadiusItem:
      case kBlurPassesItem:
      case kThicknessItem:
      case kFirstSourceSliderItem:
      case kFirstSourceSliderItem + 1:
      case kLastSourceSliderItem:
        if (st.frame.track_slider(item)) {
          take_working_values();
          invalidate_effect_preview();
        }
        break;
      case kUseGroutItem:
        // Stored only in the settings, which is why take_working_values must not touch it.
        s.use_grout = s.use_grout == 1 ? 0 : 1;
        tbx_set_dialog_item_value(st.frame.dialog(), kUseGroutItem, s.use_grout);
        invalidate_effect_preview();
        break;
      case kSwatchItem: {
        int16_t saved_script = 0;
        const bool switched = force_roman_key_script(&saved_script);
        uint32_t chosen = 0;
        if (ask_user_for_color(st.working.grout_color, &chosen, nullptr)) {
          // The colour goes to both records: draw_swatch and the renderer read the settings, and
          // the next slider move copies working over them, which would bring back the old colour.
          // The mask keeps the top byte 0.
          st.working.grout_color = s.grout_color = chosen & 0x00FFFFFFu;
          draw_swatch(st.frame.dialog());
          invalidate_effect_preview();
        }
        // Runs whether or not a colour was chosen, so a switched key script is put back after a
        // cancelled picker too.
        if (switched) restore_key_script(saved_script);
        break;
      }
      default: break;
    }
  }
}
