// The Depth of Field dialog: the preview, the largest and the smallest radius, and the source
// of the amounts (uniform, paper grain, image or clone-source luminance, then the channels).
#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/document_globals.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/focus/slider_effect_dialog.h"
#include "rip.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "Tiles/tile_manager.h"

namespace {

enum : int16_t { kPreviewItem = 3, kMaximumItem = 4, kMinimumItem = 5, kSourceTitleItem = 6, kSourceItem = 7 };
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kOne = 0x10000;
constexpr int32_t kWidestLimit = 100 * kOne;
constexpr int32_t kNarrowestLimit = 20 * kOne;

struct DepthOfFieldDialog {
  SliderEffectDialog frame;
};

DepthOfFieldDialog& dialog_state() {
  static DepthOfFieldDialog state;
  return state;
}

// The largest radius whose kernels and rows the tile engine can hold for an area w wide: from
// 100 pixels down by tenths, but never below the first step at or under 20 pixels.
int32_t slider_limit(int32_t w) {
  int32_t limit = kWidestLimit;
  while (!IRIP::GetTileManager().memory_prep(depth_of_field_memory(kOne, limit, w)) && limit > kNarrowestLimit)
    limit = tbx_fixed_mul(limit, tbx_fixed_ratio(9, 10));
  return limit;
}

}  // namespace

void draw_depth_of_field_dialog_item(TbxDialogPtr, int16_t item) {
  DepthOfFieldDialog& st = dialog_state();
  if (item == kPreviewItem) {
    set_cursor_by_id(kBusyCursor, 0);
    picture* shown = nullptr;
    ShortRect rect{};
    preview_source_rect(&shown, &rect, false);
    if (shown && render_depth_of_field(shown, rect, rect, depth_of_field_params().merge_by_mask != 0, true))
      draw_effect_preview();
    set_cursor_by_id(kDefaultCursorId, 0);
  } else if (item == kMaximumItem || item == kMinimumItem) {
    st.frame.sync_slider(item);
  }
}

bool run_depth_of_field_dialog(picture* target, const ShortRect& area) {
  DepthOfFieldDialog& st = dialog_state();
  DepthOfFieldParams& p = depth_of_field_params();
  const DepthOfFieldParams kept = p;
  set_cursor_by_id(kDefaultCursorId, 0);
  // Unless transparency is preserved the blur spreads a layer's coverage too: the preview then
  // shows the result through its own transparency, as Apply leaves it.
  if (!st.frame.open(kDepthOfFieldDialog, target, area, kPreviewItem, preserve_transparency_on() ? 0 : 1,
                     draw_depth_of_field_dialog_item))
    return false;
  st.frame.title_list = kDepthOfFieldTexts;
  const int32_t limit = slider_limit(area.right - area.left);
  const std::vector<EffectSliderRow> sliders = {
      {kMaximumItem, kDepthMaximumTitle, kOne, limit, tbx_fixed_ratio(1, 10), slider_text_fixed1, nullptr,
       &p.maximum_fixed},
      {kMinimumItem, kDepthMinimumTitle, kOne, limit, tbx_fixed_ratio(1, 10), slider_text_fixed1, nullptr,
       &p.minimum_fixed},
  };
  if (!st.frame.add_sliders(sliders, {kDepthMaximumTitle, kDepthMinimumTitle}, "100.00")) {
    error_alert(kOutOfMemoryAlert);
    p = kept;
    return false;
  }
  TbxMenuHandle menu = load_channel_source_menu(kDepthOfFieldSourceMenu);
  if (!menu) {
    st.frame.close();
    error_alert(kOutOfMemoryAlert);
    p = kept;
    return false;
  }
  // A source whose entry is gone (the separator, or a channel no longer in the list) falls back
  // to the image's luminance.
  if (p.using_source == kDepthChannelSeparator || p.using_source > tbx_count_menu_items(menu))
    p.using_source = kDepthImageLuminance;
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kDepthOfFieldSourceMenu, menu, &p.using_source);
  if (clone_source)
    tbx_enable_menu_item(menu, kDepthCloneLuminance);
  else
    tbx_disable_menu_item(menu, kDepthCloneLuminance);
  const DepthOfFieldParams opened = p;
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      p.maximum = p.maximum_fixed / 65536.0;
      p.minimum = p.minimum_fixed / 65536.0;
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      st.frame.close();
      p = opened;
      return false;
    }
    if ((item == kMaximumItem || item == kMinimumItem) && st.frame.track_slider(item)) {
      p.maximum = p.maximum_fixed / 65536.0;
      p.minimum = p.minimum_fixed / 65536.0;
      invalidate_effect_preview();
    } else if (item == kSourceItem) {
      st.frame.track_popup();
      invalidate_effect_preview();
    }
  }
}
