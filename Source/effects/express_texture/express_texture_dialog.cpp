// The Express Texture dialog: the preview, the three sliders and the texture source's pop-up
// (paper grain, image luminance, clone-source luminance, then the channels). Every change is
// shown at once; Cancel puts back the four settings the dialog opened with.
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/document_globals.h"
#include "effects/express_texture/express_texture.h"
#include "effects/focus/slider_effect_dialog.h"
#include "selection/channels/channel_lookup.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"

namespace {

// The three slider items must stay consecutive: the draw procedure and the event loop both test
// for a slider with the range kThresh1Item to kContrastItem.
enum : int16_t {
  kPreviewItem = 3,
  kThresh1Item = 4,
  kThresh2Item = 5,
  kContrastItem = 6,
  kSourceTitleItem = 7,
  kSourceItem = 8,
};
enum : int16_t { kThresh1Title = 97, kThresh2Title = 98, kContrastTitle = 99 };
// Equals kExpressCloneLuminance, the source number this menu item stands for.
constexpr int16_t kCloneLuminanceItem = 3;
// The same upper limit the script parser accepts for these three values.
constexpr int32_t kTop = 0x40000;  // 4.0

struct ExpressTextureDialog {
  SliderEffectDialog frame;
  int32_t values[3] = {};  // 16.16 copies linked to the sliders
};

// Static because the sliders hold pointers into values, and the draw and slider callbacks receive
// no state of their own to work from.
ExpressTextureDialog& dialog_state() {
  static ExpressTextureDialog state;
  return state;
}

// Adding 0.5 before the cast rounds to nearest for values of zero or more, the range used here:
// 0.3 becomes 19661.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// Copies the sliders' values into the shared settings, which the preview and the final rendering
// read. Values come back in steps of 1/65536, so 0.3 returns as about 0.300003.
void take_slider_values() {
  const ExpressTextureDialog& st = dialog_state();
  ExpressTextureSettings& s = express_texture_settings();
  s.thresh1 = st.values[0] / 65536.0;
  s.thresh2 = st.values[1] / 65536.0;
  s.contrast = st.values[2] / 65536.0;
}

// The callback captures nothing and reads the shared settings when it runs, so they must be up to
// date before this is called.
void render_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    const ExpressTextureSettings& s = express_texture_settings();
    express_texture_rows(shown, rect, s.using_source, s.thresh1, s.thresh2, s.contrast, s.use_selection_mask, true);
  });
}

}  // namespace

void express_texture_draw_item(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_preview();
  else if (item >= kThresh1Item && item <= kContrastItem)
    dialog_state().frame.sync_slider(item);
}

int express_texture_slider_changed() {
  take_slider_values();
  render_preview();
  return 0;
}

// Edits the shared settings live, so the preview and the later rendering see the same values.
// Until the pop-up is attached, each early return has to release the menu itself.
bool express_texture_dialog(picture* target, const ShortRect& area) {
  ExpressTextureDialog& st = dialog_state();
  ExpressTextureSettings& s = express_texture_settings();
  TbxMenuHandle menu = load_channel_source_menu(kExpressTextureSourceMenu);
  if (!menu) return false;
  if (!st.frame.open(kExpressTextureDialog, target, area, kPreviewItem, 0, express_texture_draw_item)) {
    release_channel_source_menu(kExpressTextureSourceMenu, menu);
    return false;
  }
  // Loaded before the sliders are added, since each slider row carries a pointer to its value.
  st.values[0] = to_fixed(s.thresh1);
  st.values[1] = to_fixed(s.thresh2);
  st.values[2] = to_fixed(s.contrast);
  // 1/256 is 256 in 16.16, which gives 1024 steps between 0 and 4.0.
  const int32_t step = tbx_fixed_ratio(1, 256);
  const std::vector<EffectSliderRow> sliders = {
      {kThresh1Item, kThresh1Title, 0, kTop, step, slider_text_percent, express_texture_slider_changed, &st.values[0]},
      {kThresh2Item, kThresh2Title, 0, kTop, step, slider_text_percent, express_texture_slider_changed, &st.values[1]},
      {kContrastItem, kContrastTitle, 0, kTop, step, slider_text_percent, express_texture_slider_changed, &st.values[2]},
  };
  if (!st.frame.add_sliders(sliders, {kThresh1Title, kThresh2Title, kContrastTitle}, "99.00")) {
    release_channel_source_menu(kExpressTextureSourceMenu, menu);
    return false;
  }
  // A stored channel may no longer exist: source 6 needs entry 2, and without it the choice
  // becomes paper grain. This happens before stored_source is taken, so Cancel does not bring the
  // lost channel back.
  if (s.using_source >= kExpressNoSource && !nth_channel_entry(static_cast<int16_t>(s.using_source - 4), false))
    s.using_source = kExpressPaperGrain;
  // Without a clone source its luminance is dimmed in the pop-up: a stored choice of it falls to
  // the paper grain, which the preview shows and OK renders. Cancel keeps the stored choice.
  const int16_t stored_source = s.using_source;
  if (!clone_source && s.using_source == kExpressCloneLuminance) s.using_source = kExpressPaperGrain;
  st.frame.attach_popup(kSourceItem, kSourceTitleItem, kExpressTextureSourceMenu, menu, &s.using_source);
  if (clone_source)
    tbx_enable_menu_item(menu, kCloneLuminanceItem);
  else
    tbx_disable_menu_item(menu, kCloneLuminanceItem);
  set_cursor_by_id(kDefaultCursorId, 0);
  st.frame.show();
  // The copy is taken after the clone fallback above, so its source has to be replaced by the
  // stored one.
  ExpressTextureSettings kept = s;
  kept.using_source = stored_source;
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      take_slider_values();
      st.frame.close();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      st.frame.close();
      // Sliders and pop-up have been writing to the shared settings all along, so Cancel must
      // restore them. The selection mask flag is left alone, as the dialog never changes it.
      s.thresh1 = kept.thresh1;
      s.thresh2 = kept.thresh2;
      s.contrast = kept.contrast;
      s.using_source = kept.using_source;
      return false;
    }
    if (item >= kThresh1Item && item <= kContrastItem && st.frame.track_slider(item)) {
      take_slider_values();
      invalidate_effect_preview();
    } else if (item == kSourceItem) {
      // The pop-up was attached to s.using_source, so no copying step is needed before the preview
      // is drawn again.
      st.frame.track_popup();
      invalidate_effect_preview();
    }
  }
}
