/*
 * Ties the paper palette's controls to the current grain settings and to the installed grain. A
 * slider is linked straight to a field of the shared settings, so a drag writes there and the
 * change procedure only has to install the paper again and redraw. The finishing commands do the
 * same with deferred drawing and then record the value. Inversion works on the installed grain in
 * place, and the preview draws that grain at an origin of its own, which dragging moves. The
 * controls reach this code through the procedures registered by init_paper_palette_objects.
 */
#include "content/papers/paper_commands.h"

#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "content/current_paper.h"
#include "content/paper_settings.h"
#include "content/paper_sources.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_responders.h"
#include "content/papers/paper_selector.h"
#include "content/selector_areas.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "paint/brush_host.h"
#include "QZStringUTF8.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

constexpr int32_t kArrowCursor = -1;

// The setting the slider links to, the control that shows it and the setting index it records
// under, per slider.
struct PaperSlider {
  // A pointer to member: it names a field, not an address, and is applied to the settings object
  // each time it is used.
  int32_t PaperGrainSettings::*value;
  int16_t control;
  int16_t setting;
};
constexpr PaperSlider kBrightnessSlider{&PaperGrainSettings::brightness, kPaperBrightnessControl,
                                        kPaperBrightnessSetting};
constexpr PaperSlider kContrastSlider{&PaperGrainSettings::contrast, kPaperContrastControl, kPaperContrastSetting};
constexpr PaperSlider kScaleSlider{&PaperGrainSettings::scale, kPaperScaleControl, kPaperScaleSetting};

// The address handed out stays valid for the whole run, because the settings are one static
// object. A null slider is passed through as null.
LegacySlider* link_slider(LegacySlider* slider, const PaperSlider& s) {
  if (slider) slider->value_ptr = &(current_grain_settings().*s.value);
  return slider;
}

void show_grain_size_now() {
  const BrushHostGlobals& g = brush_host_globals;
  set_bound_controls_short(kPaperRowsControl, g.grain_height, true);
  set_bound_controls_short(kPaperColumnsControl, g.grain_width, true);
}

// The installation comes first: the preview draws from the installed grain, and the row and column
// counts are read from it too.
void slider_changed(const PaperSlider& s) {
  reinstall_current_paper();
  redraw_bound_controls(kPaperPreviewControl, true);
  set_cursor_by_id(kArrowCursor, 0);
  // Contrast and brightness change only the greys of the texels; scale alone changes how many rows
  // and columns there are.
  if (s.control == kPaperScaleControl) show_grain_size_now();
  set_bound_controls_long(s.control, current_grain_settings().*s.value, true);
}

// The counterpart of slider_changed for a completed command: the preview is redrawn later instead
// of at once, and the raw setting is recorded under the slider's setting index.
void finish_command(const PaperSlider& s) {
  reinstall_current_paper();
  redraw_bound_controls(kPaperPreviewControl, false);
  set_cursor_by_id(kArrowCursor, 0);
  record_long_setting(s.setting, current_grain_settings().*s.value);
}

// These six wrappers give the paper's procedures the signatures that registration takes: a link
// without a result, and a change that returns 1.
void link_brightness(LegacySlider* slider) { paper_brightness_slider_value(slider); }
void link_contrast(LegacySlider* slider) { paper_contrast_slider_value(slider); }
void link_scale(LegacySlider* slider) { paper_scale_slider_value(slider); }
int brightness_changed() {
  paper_brightness_slider_changed();
  return 1;
}
int contrast_changed() {
  paper_contrast_slider_changed();
  return 1;
}
int scale_changed() {
  paper_scale_slider_changed();
  return 1;
}

int32_t draw_preview_area(quickdraw_rect_object* area) { return draw_pixels_in_area(area, draw_paper_preview); }

}  // namespace

PaperControlsState& paper_controls_state() {
  static PaperControlsState state;
  return state;
}

// install_paper_grain starts from the loaded texture, not from the grain already adjusted, so
// repeated changes of a setting do not add up.
void reinstall_current_paper() {
  PStr255 name = {};
  current_paper_name_pstring(name);
  install_paper_texture(name);
}

void finish_paper_brightness_command() { finish_command(kBrightnessSlider); }
void finish_paper_contrast_command() { finish_command(kContrastSlider); }
void finish_paper_scale_command() { finish_command(kScaleSlider); }

// The flag is kept at 0 or 1. The paper is not installed again, since the grain is computed
// without this flag.
void toggle_directional_grain() {
  uint8_t& flag = paper_controls_state().directional_grain;
  flag = flag ? 0 : 1;
  set_bound_controls_bool(kPaperDirectionalGrainControl, flag != 0, false);
  record_short_setting(kDirectionalGrainSetting, flag);
}

// No new installation is needed: inverting a second time gives the first bytes back. The flag must
// still change with the grain, because install_paper_grain reads it and inverts each newly
// installed paper while it is set.
void toggle_invert_paper_grain() {
  uint8_t& inverted = current_grain_settings().inverted;
  inverted = inverted ? 0 : 1;
  invert_paper_grain();
  redraw_bound_controls(kPaperPreviewControl, false);
  set_bound_controls_bool(kPaperInvertGrainControl, inverted != 0, false);
  record_short_setting(kGrainInvertedSetting, inverted);
}

void update_paper_palette_controls() {
  redraw_bound_controls(kPaperPreviewControl, false);
  PStr255 name = {}, shown = {};
  current_paper_name_pstring(name);
  CStringSubstitution* strings = CStringSubstitution::Instance();
  // Without a substitute the paper's own name is shown; the extra byte copied is the length byte
  // in front of the text.
  if (!strings || !strings->Substitute(name, shown)) std::memcpy(shown, name, static_cast<size_t>(name[0]) + 1);
  set_bound_controls_text(kPaperNameControl, shown, false);
  const BrushHostGlobals& g = brush_host_globals;
  // The size shown is that of the installed grain, so after scaling it differs from the size of
  // the stored texture.
  set_bound_controls_short(kPaperRowsControl, g.grain_height, false);
  set_bound_controls_short(kPaperColumnsControl, g.grain_width, false);
  const PaperGrainSettings& s = current_grain_settings();
  set_bound_controls_long(kPaperScaleControl, s.scale, false);
  set_bound_controls_long(kPaperContrastControl, s.contrast, false);
  set_bound_controls_long(kPaperBrightnessControl, s.brightness, false);
}

LegacySlider* paper_brightness_slider_value(LegacySlider* slider) { return link_slider(slider, kBrightnessSlider); }
LegacySlider* paper_contrast_slider_value(LegacySlider* slider) { return link_slider(slider, kContrastSlider); }
LegacySlider* paper_scale_slider_value(LegacySlider* slider) { return link_slider(slider, kScaleSlider); }
void paper_brightness_slider_changed() { slider_changed(kBrightnessSlider); }
void paper_contrast_slider_changed() { slider_changed(kContrastSlider); }
void paper_scale_slider_changed() { slider_changed(kScaleSlider); }

// The getters read the settings at the moment of the call and return the raw 16.16 numbers, so a
// contrast of one is 0x10000.
int32_t paper_contrast() { return current_grain_settings().contrast; }
int32_t paper_brightness() { return current_grain_settings().brightness; }
int32_t paper_scale() { return current_grain_settings().scale; }
uint8_t paper_directional_grain() { return paper_controls_state().directional_grain; }
uint8_t paper_grain_inverted() { return current_grain_settings().inverted; }

int32_t current_paper_control_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  return selector_area_click(paper_selector(), area, event);
}

int32_t current_paper_control_draw(quickdraw_rect_object* area) { return selector_area_draw(paper_selector(), area); }

int32_t drag_paper_preview(quickdraw_rect_object* area, const TbxEventRecord* event) {
  set_cursor_by_id(kGrainOriginDragCursor, 0);
  ShortPoint at = event ? event->where : ShortPoint{};
  // The origin is not reset here, so a new drag goes on from where the last one left the texture.
  PaperControlsState& s = paper_controls_state();
  TbxCGrafPort* port = area ? area->Port() : tbx_current_port();
  for (;;) {
    // Starting from the last position means that a wait which leaves the point alone counts as no
    // movement.
    ShortPoint now = at;
    int16_t result = 0;
    wait_for_mouse_change(port, &now, &result);
    // Only the difference is added: a move from (40, 100) to (43, 98), vertical first, shifts the
    // origin by 3 down and 2 to the left.
    if (now.v != at.v || now.h != at.h) {
      s.preview_origin_v = static_cast<int16_t>(s.preview_origin_v + (now.v - at.v));
      s.preview_origin_h = static_cast<int16_t>(s.preview_origin_h + (now.h - at.h));
      redraw_bound_controls(kPaperPreviewControl, true);
      at = now;
    }
    // Tested after the movement is applied, so a position that comes with the final result still
    // counts.
    if (result != 5) break;
  }
  set_cursor_by_id(kArrowCursor, 0);
  return 1;
}

// The origin may be negative or larger than the grain, as tile_installed_grain wraps it.
void draw_paper_preview(uint32_t* pixels, int32_t rows, int32_t width) {
  const PaperControlsState& s = paper_controls_state();
  tile_installed_grain(pixels, rows, width, s.preview_origin_v, s.preview_origin_h);
}

void init_paper_palette_objects() {
  // The results of these two calls are dropped; they are made for what they set up.
  paper_texture_click_responder();
  current_texture_preview_source();
  register_area_procedures(kCurrentPaperControl, current_paper_control_click, current_paper_control_draw);
  register_area_procedures(kPaperPreviewControl, drag_paper_preview, draw_preview_area);
  // Each slider is registered by the name of its command, with the link first and the change
  // procedure second.
  register_slider_procedures("Set Paper Brightness", link_brightness, brightness_changed);
  register_slider_procedures("Set Paper Contrast", link_contrast, contrast_changed);
  register_slider_procedures("Set Paper Scale", link_scale, scale_changed);
}
