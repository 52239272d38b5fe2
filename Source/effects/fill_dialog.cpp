// The Fill dialog: four buttons choose the source, a slider the opacity, and a live preview of
// the fill's area shows the fill before it is made. Its private event loop hands every event it
// does not use to the main dispatcher, so palette controls stay live while it is open.
#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/current_nozzle.h"
#include "document/tree/document_globals.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/fill_source_rows.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/current_weave.h"
#include "paint/paint_target.h"
#include "selection/seed_fill.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kColourButton = 3,
  kCloneSourceButton = 5,
  kWeaveButton = 6,
  kOpacityItem = 7,
  kPreviewItem = 8,
};
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kOpacityTitleItem = 59;
constexpr int16_t kMessageList = 1;
constexpr int16_t kNozzleButtonTitle = 358;
constexpr int16_t kBusyCursorId = 4;
constexpr int32_t kOpacityTop = 0x10000;

// The one dialog that can be open.
struct FillDialogState {
  TbxDialogPtr dialog = nullptr;
  int16_t selected = 0;
  int32_t opacity = kOpacityTop;  // 16.16, linked to the slider
  LegacySlider* slider = nullptr;
  // What the preview was last drawn from (or asked to be drawn again from): the palettes stay
  // live under the dialog and can change any of it.
  int16_t drawn_source = -1;
  uint32_t drawn_colour = 0;
  bool drawn_ramp_stale = false;
  uint32_t drawn_weave_changes = 0;
  const picture* drawn_clone_source = nullptr;
  // The clone source and weave buttons as last set: live while there is one to fill with.
  bool clone_live = true, weave_live = true;
  bool nozzle_title = false;                   // the clone source button names the nozzle
  unsigned char clone_button_title[256] = {};  // the template's, for a clone source not the nozzle
};

FillDialogState& dialog_state() {
  static FillDialogState state;
  return state;
}

TbxControlHandle button(TbxDialogPtr d, int16_t item) {
  return static_cast<TbxControlHandle>(dialog_item_handle(d, item));
}

void switch_button(TbxDialogPtr d, int16_t index, int16_t value) {
  if (TbxControlHandle b = button(d, static_cast<int16_t>(kColourButton + index)))
    tbx_set_control_value(b, value);
}

void choose(int16_t index) {
  FillDialogState& st = dialog_state();
  switch_button(st.dialog, st.selected, 0);
  st.selected = index;
  switch_button(st.dialog, st.selected, 1);
  fill_with_setting = index;
}

// The preview is, or is about to be, drawn from the present source, colour and gradient; a ramp
// rebuilt from here on is a change the preview has not shown.
void note_preview_inputs() {
  FillDialogState& st = dialog_state();
  GradientRampState& ramp = gradient_ramp_state();
  st.drawn_source = fill_with_setting;
  st.drawn_colour = painting_colour();
  st.drawn_ramp_stale = ramp.stale != 0;
  ramp.built = 0;
  st.drawn_weave_changes = current_weave_state().changes;
  st.drawn_clone_source = clone_source;
}

void set_button_live(TbxDialogPtr d, int16_t item, bool live) {
  if (TbxControlHandle b = button(d, item)) tbx_set_control_highlight(b, live ? 0 : 255);
}

// The clone source and weave buttons are dimmed while there is none to fill with (a source that
// goes gives way to the current colour) and live again once the palettes give one; the clone
// source button names the nozzle while the nozzle is the clone source.
void show_fillable_sources(TbxDialogPtr d) {
  FillDialogState& st = dialog_state();
  if (const bool live = clone_source != nullptr; live != st.clone_live) {
    set_button_live(d, kCloneSourceButton, live);
    st.clone_live = live;
  }
  if (const bool live = current_weave() != nullptr; live != st.weave_live) {
    set_button_live(d, kWeaveButton, live);
    st.weave_live = live;
  }
  if ((!st.clone_live && st.selected == kFillWithCloneSource) ||
      (!st.weave_live && st.selected == kFillWithWeave))
    choose(kFillWithColour);
  const bool nozzle = clone_source && clone_source == current_nozzle_picture();
  TbxControlHandle b = button(d, kCloneSourceButton);
  if (!b || nozzle == st.nozzle_title) return;
  st.nozzle_title = nozzle;
  unsigned char title[256] = {};
  if (!nozzle) {
    tbx_set_control_title(b, st.clone_button_title);
  } else if (get_indexed_pstring(title, kMessageList, kNozzleButtonTitle) && title[0]) {
    tbx_set_control_title(b, title);
  }
}

// A palette control may have changed the source while the dialog is open: its button follows.
void follow_palette_source(TbxDialogPtr d) {
  FillDialogState& st = dialog_state();
  if (st.selected == fill_with_setting || fill_with_setting < 0 || fill_with_setting > 3) return;
  switch_button(d, st.selected, 0);
  st.selected = fill_with_setting;
  switch_button(d, st.selected, 1);
}

// After the palettes had an event: the preview is drawn again when they changed the source, the
// colour, or the gradient, weave or clone source it shows (another one chosen; for a gradient its
// options or colours changed, which rebuild its ramp or mark it due; for a weave its sizes, fibre
// or colours), so that it shows what OK fills with.
void follow_the_palettes(TbxDialogPtr d) {
  FillDialogState& st = dialog_state();
  show_fillable_sources(d);
  follow_palette_source(d);
  const GradientRampState& ramp = gradient_ramp_state();
  const bool gradient_changed = fill_with_setting == kFillWithGradient &&
                                (ramp.built || (ramp.stale && !st.drawn_ramp_stale));
  const bool weave_changed = fill_with_setting == kFillWithWeave &&
                             current_weave_state().changes != st.drawn_weave_changes;
  const bool clone_source_changed =
      fill_with_setting == kFillWithCloneSource && clone_source != st.drawn_clone_source;
  if (fill_with_setting == st.drawn_source && painting_colour() == st.drawn_colour &&
      !gradient_changed && !weave_changed && !clone_source_changed)
    return;
  note_preview_inputs();
  invalidate_effect_preview();
}

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_fill_dialog_item(dialog, item); }

void install_user_item(TbxDialogPtr d, int16_t item) {
  install_user_item_proc(d, item, user_item_proc);
}

std::string opacity_title() {
  unsigned char p[256] = {};
  if (!get_indexed_pstring(p, kSliderTitleList, kOpacityTitleItem) || p[0] == 0) return "Opacity";
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Ends the dialog: slider, preview, dialog and the menus' disabled state all go.
void close_dialog() {
  FillDialogState& st = dialog_state();
  slider_dispose(st.slider);
  st.slider = nullptr;
  end_effect_preview();
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

void track_opacity(TbxDialogPtr d) {
  FillDialogState& st = dialog_state();
  ShortPoint at{};
  tbx_set_current_port(&d->port);
  tbx_mouse_position(&at);
  if (!st.slider || !slider_hit_test(at, st.slider)) return;
  slider_track_click(st.slider, &at);
  fill_opacity_setting = st.opacity / 65536.0;
  invalidate_effect_preview();
}

}  // namespace

void draw_fill_dialog_item(void*, int16_t item) {
  if (item == kOpacityItem) slider_sync_to_value(dialog_state().slider);
  if (item == kPreviewItem) render_fill_preview();
}

int render_fill_preview() {
  set_cursor_by_id(kBusyCursorId, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  preview_source_rect(&shown, &rect, false);
  if (shown) {
    FillState& s = fill_state();
    const FillState kept = s;
    set_fill_colour_and_centre();
    // The slider's action runs while the thumb moves: the preview follows the linked value.
    if (dialog_state().slider) fill_opacity_setting = dialog_state().opacity / 65536.0;
    s.fill_target = shown;
    if (!fill_area_from_setting(true)) user_abort_requested = 0;
    s.fill_target = kept.fill_target;
    s.fill_bounds = kept.fill_bounds;
  }
  note_preview_inputs();
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
  return 0;
}

bool run_fill_dialog(int16_t remembered_source, double remembered_opacity,
                     uint8_t preserve_transparency) {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kFillDialog, nullptr, kTbxInFront);
  if (!d) {
    layer_preserve_transparency = preserve_transparency;
    return false;
  }
  FillDialogState& st = dialog_state();
  st.dialog = d;
  tbx_set_current_port(&d->port);
  install_user_item(d, kPreviewItem);
  const FillState& s = fill_state();
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  if (!begin_effect_preview(d, s.fill_target, &s.fill_bounds, &preview_at,
                            layer_preserve_transparency ? 0 : 1, 0, 0)) {
    layer_preserve_transparency = preserve_transparency;
    tbx_free_dialog(d);
    st.dialog = nullptr;
    return false;
  }
  st.selected = fill_with_setting;
  st.opacity = static_cast<int32_t>(fill_opacity_setting * 65536.0 + 0.5);
  const ShortRect track = slider_well_rect(d, kOpacityItem, kSliderTitleList, {kOpacityTitleItem});
  const std::string title = opacity_title();
  st.slider = slider_create(&track, 0, kOpacityTop, &st.opacity, &d->port, render_fill_preview,
                            title.c_str(), slider_text_percent, tbx_fixed_ratio(1, 100), 1);
  if (!st.slider) {
    error_alert(kOutOfMemoryAlert);
    end_effect_preview();
    layer_preserve_transparency = preserve_transparency;
    tbx_free_dialog(d);
    st.dialog = nullptr;
    return false;
  }
  install_user_item(d, kOpacityItem);
  // The template's buttons are live and the clone source's bears its own title; without a current
  // weave its button is dimmed too, as the clone source's is without one.
  st.clone_live = st.weave_live = true;
  st.nozzle_title = false;
  st.clone_button_title[0] = 0;
  if (TbxControlHandle b = button(d, kCloneSourceButton))
    tbx_get_control_title(b, st.clone_button_title);
  show_fillable_sources(d);
  switch_button(d, st.selected, 1);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);

  const auto cancel = [&] {
    fill_opacity_setting = remembered_opacity;
    fill_with_setting = remembered_source;
    close_dialog();
    layer_preserve_transparency = preserve_transparency;
  };
  TbxEventRecord event{};
  QueuedDialogAnswers answers;
  for (;;) {
    int16_t item = queued_dialog_item(d, kFillDialog, 0, &answers, cancel);
    if (!answers.from_queue) {
      get_next_event(kTbxEveryEvent, &event);
      bool to_dispatcher = event.what == kTbxOsEvent || event.what == kTbxUpdateEvent ||
                           !tbx_event_is_for_dialog(&event);
      bool hit = false;
      if (!to_dispatcher) {
        hit = dialog_key_filter(&event, d, &item);
        if (!hit) {
          if (event.what == kTbxMouseDown) preview_track_click(&event);
          follow_palette_source(d);
          TbxDialogPtr which = nullptr;
          if (tbx_dialog_handle_event(&event, &which, &item) && which == d)
            hit = true;
          else if (event.what == kTbxNullEvent)
            to_dispatcher = true;
          else
            continue;
        }
      }
      if (to_dispatcher) {
        if (dispatch_event(&event, d, 0, nullptr)) {
          follow_the_palettes(d);
          continue;
        }
        item = kCancelItem;
      }
    }
    switch (item) {
      case kOkItem:
        fill_with_setting = st.selected;
        fill_opacity_setting = st.opacity / 65536.0;
        close_dialog();
        return true;
      case kCancelItem:
        cancel();
        return false;
      case kOpacityItem:
        // The slider follows the mouse: an answer from the queue has none to give.
        if (!answers.from_queue) track_opacity(d);
        break;
      default:
        if (item >= kColourButton && item <= kWeaveButton) {
          choose(static_cast<int16_t>(item - kColourButton));
          invalidate_effect_preview();
        }
        break;
    }
  }
}
