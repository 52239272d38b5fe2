#include "effects/underpainting.h"

#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/frame/interface_state.h"
#include "app/graphics/cursor_registry.h"
#include "color/adjust/adjust_colors.h"
#include "color/adjust/brightness_contrast.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/cascade_filters.h"
#include "effects/smart_blur.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "effects/underpainting_commands.h"
#include "effects/underpainting_edge.h"
#include "palettes/palette_text_entry.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/operation_rect.h"
#include "selection/selection_state.h"
#include "windows/document_lifecycle.h"

namespace {

// The built-in schemes: the statistics each moves a picture towards, then its luminance mix and
// spread and its chroma mix and spread. The first stands at the pop-up's separator.
constexpr ColorSchemeEntry kBuiltinSchemes[kColorSchemeCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {111.4037810661, 36.30686216401, 124.382414976094, 9.70083681675049, 124.29130778891, 9.5026372839464, 0.75, 0.75,
     0.75, 2.0},
    {82.3737154712823, 51.7229824654033, 115.873826151907, 13.064335062842, 138.543912506315, 9.77789618644257, 1.0,
     1.25, 0.75, 1.25},
    {119.353464059989, 60.030034133957, 117.173625632828, 20.4352415393793, 139.407546959309, 19.535069064227, 0, 2.0,
     0, 2.0},
    {162.974176046346, 43.1948381383691, 124.269666421809, 13.2431741130442, 130.437686044636, 12.9935756212946, 1.0,
     1.0, 1.0, 1.0},
    {175.105090166641, 30.351248789026, 112.796376505761, 4.84840914060306, 139.236230906457, 4.08473023273418, 0.75,
     1.5, 0.75, 0.75},
    {131.209888026204, 44.7572153695923, 108.02810939876, 10.1591377691338, 139.983916401823, 7.42308156225341, 1.0,
     1.0, 1.0, 1.5},
};

constexpr uint32_t kSnapshotFill = 0xFF000000u;

IPictureDatabase* colour_plane(picture* p) { return p ? p->plane_database(plane_colour) : nullptr; }

void copy_rect(IPictureDatabase* from, IPictureDatabase* to, const ShortRect& r) {
  if (!from || !to) return;
  copy_database_rect(from, to, r, nullptr, false);
}

ShortRect whole_of(const picture* p) { return ShortRect{0, 0, p->height, p->width}; }

// Rounding to the nearest integer, ties to even.
long nearest(double v) { return std::lrint(v); }

bool edge_pass_runs(const UnderpaintingState& s) { return nearest(s.edge_amount * 100.0) > 0 && s.edge_type != 0; }

layer* current_layer_of(canvas* c) { return c ? dynamic_cast<layer*>(c->current_layer) : nullptr; }

// The target a new cycle would work on now.
picture* current_target(const UnderpaintingState& s, canvas* c) {
  if (s.layer_target) return current_layer_of(c);
  return c;
}

// The steps that follow a commit or a discard once the target shows what it keeps.
void finish(UnderpaintingState& s, canvas* c) {
  update_canvas_area(c, s.redraw_rect);
  if (s.layer_target)
    if (layer* l = current_layer_of(c)) update_layer_bounds(l, false);
  set_document_changed(c->document_changed, true);
  underpainting_release_snapshot(s);
}

void reset_and_refresh(UnderpaintingState& s) {
  end_palette_text_entry();
  underpainting_reset_settings(s);
  underpainting_refresh_controls(s, true);
  underpainting_update_enables();
}

int32_t to_fixed(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// After a cycle that could not hold its rows the target shows bands of the adjustment: the
// snapshot goes back over the work area and the cycle ends as Reset ends it, so that the picture
// and the controls agree again. When the tile engine cannot serve that either, the snapshot stays
// pending, for Reset to give back once there is room.
void give_back_after_loss(UnderpaintingState& s, canvas* c) {
  const TileLossWatch watch;
  copy_rect(s.snapshot.database(), colour_plane(s.target), s.work_rect);
  if (watch.tiles_lost()) {
    update_canvas_area(c, s.redraw_rect);
    return;
  }
  finish(s, c);
  reset_and_refresh(s);
}

}  // namespace

UnderpaintingState::UnderpaintingState() {
  for (int i = 0; i < kColorSchemeCount; ++i) scheme_table[i] = kBuiltinSchemes[i];
}

// The program's last act: the snapshot's share goes back with the record.
UnderpaintingState::~UnderpaintingState() { snapshot.release(); }

UnderpaintingState& underpainting_state() {
  static UnderpaintingState state;
  // The style pop-up starts on its first item, with nothing to delete.
  static const bool started = [] {
    set_bound_controls_short(kStyleControl, 0, false);
    enable_bound_controls(false, kDeletePresetControl, false);
    return true;
  }();
  (void)started;
  return state;
}

void apply_color_scheme(picture* target, const ShortRect& rect, int32_t scheme, bool use_mask) {
  if (scheme >= 1 && scheme <= kColorSchemeCount) {
    apply_builtin_color_scheme(underpainting_state().scheme_table[scheme - 1], target, rect, use_mask);
    return;
  }
  if (scheme < kFirstDocumentScheme) return;
  int32_t position = scheme - kFirstDocumentScheme;
  for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next)
    if (position-- == 0) {
      match_color_statistics(document_of_link(n), target, rect, use_mask, 1.0, 1.0, 1.0, 1.0);
      return;
    }
}

void underpainting_apply() {
  canvas* c = current_canvas;
  if (!c) return;
  UnderpaintingState& s = underpainting_state();
  set_cursor_by_id(kBusyCursor, 0);
  set_cursor_lock(1);
  const bool prepared = underpainting_prepare(s, c);
  const UnderpaintingPasses passes = prepared ? underpainting_run_passes(s) : UnderpaintingPasses::rows_lost;
  if (passes != UnderpaintingPasses::done) {
    // A snapshot that could not be taken whole was let go, with the target untouched.
    if (s.pending) give_back_after_loss(s, c);
    if (passes != UnderpaintingPasses::rows_lost_told) error_alert(kOutOfMemoryAlert);
  }
  update_canvas_area(c, s.redraw_rect);
  if (s.layer_target)
    if (layer* l = current_layer_of(c)) update_layer_bounds(l, false);
  // A cycle that could not take its snapshot left the picture untouched.
  if (passes == UnderpaintingPasses::done || s.pending) set_document_changed(c->document_changed, true);
  underpainting_update_enables();
  set_cursor_lock(0);
  set_cursor_by_id(kDefaultCursorId, 0);
}

bool underpainting_prepare(UnderpaintingState& s, canvas* c) {
  uint8_t rectangular = 0, on_layer = 0;
  compute_operation_rect(c, &rectangular, &on_layer, nullptr, nullptr, false);
  layer* l = on_layer ? current_layer_of(c) : nullptr;
  s.layer_target = l ? 1 : 0;
  s.target = l ? static_cast<picture*>(l) : c;
  s.work_rect = s.pass_rect = l ? l->op_rect_local : c->operation_rect;
  s.redraw_rect = c->operation_rect;
  s.had_selection = canvas_has_selection(c, nullptr) ? 1 : 0;
  s.use_mask = (!rectangular || (s.layer_target && s.had_selection)) ? 1 : 0;
  if (!underpainting_choose_region(s, s.target)) return false;
  IPictureDatabase* pixels = colour_plane(s.target);
  const TileLossWatch watch;
  if (s.pending) {
    copy_rect(s.snapshot.database(), pixels, s.work_rect);
    return !watch.tiles_lost();
  }
  s.snapshot.release();
  IPictureDatabase* db =
      IRIP::CreatePictureDatabase(s.target->width, s.target->height, kSnapshotFill, tdt_pixel32, 0.0, 0.0);
  if (db && s.snapshot.adopt(db, s.target)) copy_rect(pixels, db, s.work_rect);
  // Without the whole of the pixels from before, nothing could take the adjustment back.
  if (!s.snapshot.database() || watch.tiles_lost()) {
    s.snapshot.release();
    return false;
  }
  s.pending = 1;
  return true;
}

bool underpainting_choose_region(UnderpaintingState& s, picture* target) {
  if (!target) return true;
  const ShortRect whole = whole_of(target);
  canvas* c = current_canvas;
  // The snapshot goes back over the area it holds before it is let go. When the tile engine
  // cannot serve that copy the target holds bands of the adjustment: the snapshot stays pending,
  // over the area it holds, for Reset to give back.
  const auto drop_snapshot = [&](const ShortRect& over) {
    const TileLossWatch watch;
    copy_rect(s.snapshot.database(), colour_plane(target), over);
    if (c) update_canvas_area(c, over);
    if (watch.tiles_lost()) {
      s.work_rect = s.redraw_rect = over;
      return false;
    }
    s.snapshot.release();
    s.pending = 0;
    return true;
  };
  if (s.had_selection && edge_pass_runs(s)) {
    // The edge pass reaches outside the selected area: the snapshot must hold the whole target.
    if (s.pending && s.rect_snapshot && !drop_snapshot(s.work_rect)) return false;
    s.rect_snapshot = 0;
    s.work_rect = s.redraw_rect = whole;
  } else if (s.pending && !s.rect_snapshot) {
    if (!drop_snapshot(whole)) return false;
    s.rect_snapshot = 1;
  }
  return true;
}

UnderpaintingPasses underpainting_run_passes(UnderpaintingState& s) {
  // Each pass works on what the one before left: after a pass that lost rows the chain stops.
  // The colour adjustments tell the user themselves.
  const TileLossWatch watch;
  const auto lost = [&watch] { return watch.tiles_lost(); };
  if (s.scheme != 0) apply_color_scheme(s.target, s.pass_rect, s.scheme, s.use_mask != 0);
  if (lost()) return UnderpaintingPasses::rows_lost;
  if (s.hue != 0 || s.saturation != 0 || s.value != 0) adjust_colors_hsv(s.hue, s.saturation, s.value, 0, 0);
  s.applied_hue = s.hue;
  s.applied_saturation = s.saturation;
  s.applied_value = s.value;
  if (lost()) return UnderpaintingPasses::rows_lost_told;
  if (s.brightness != 50.0 || s.contrast != 50.0)
    apply_brightness_contrast(static_cast<int32_t>(s.brightness), static_cast<int32_t>(s.contrast));
  s.applied_brightness = s.brightness;
  s.applied_contrast = s.contrast;
  if (lost()) return UnderpaintingPasses::rows_lost_told;
  if (s.smart_blur != 0)
    smart_blur(s.target, &s.pass_rect, s.use_mask != 0, false, true, static_cast<float>(s.smart_blur));
  s.applied_smart_blur = s.smart_blur;
  if (lost()) return UnderpaintingPasses::rows_lost;
  if (edge_pass_runs(s)) {
    s.random.init(static_cast<int32_t>(nearest(s.edge_amount * 65535.0)));
    // A cancelled progress still leaves a finished edge: the answer is not needed.
    (void)apply_edge_effect(true, s.had_selection != 0);
    s.applied_edge_fixed = s.edge_fixed;
  }
  return lost() ? UnderpaintingPasses::rows_lost : UnderpaintingPasses::done;
}

void underpainting_release_snapshot(UnderpaintingState& s) {
  s.snapshot.release();
  s.pending = 0;
}

void underpainting_reset_settings(UnderpaintingState& s) {
  s.busy = s.pending = s.layer_target = s.use_mask = s.had_selection = 0;
  s.rect_snapshot = 1;
  s.smart_blur_fixed = s.applied_edge_fixed = 0;
  s.hue_fixed = s.saturation_fixed = s.value_fixed = 0;
  s.edge_fixed = 0x4000;
  s.edge_type_prev = s.edge_type_choice = s.scheme_choice = s.scheme_prev = 0;
  s.target = nullptr;
  s.edge_type = 0;
  s.edge_amount = 0.25;
  s.scheme = 0;
  s.brightness = s.contrast = 50.0;
  s.hue = s.saturation = s.value = s.smart_blur = 0.0;
  s.applied_brightness = s.applied_contrast = 50.0;
  s.applied_hue = s.applied_saturation = s.applied_value = s.applied_smart_blur = 0.0;
  set_bound_controls_short(kStyleControl, 0, false);
  enable_bound_controls(false, kDeletePresetControl, false);
}

void underpainting_refresh_controls(UnderpaintingState& s, bool with_popups) {
  if (with_popups) set_bound_controls_long(kEdgeAmountControl, s.edge_fixed, false);
  s.hue_fixed = to_fixed(s.hue);
  s.saturation_fixed = to_fixed(s.saturation);
  s.value_fixed = to_fixed(s.value);
  s.smart_blur_fixed = to_fixed(s.smart_blur);
  s.brightness_fixed = to_fixed((s.brightness - 50.0) / 50.0);
  s.contrast_fixed = to_fixed((s.contrast - 50.0) / 50.0);
  set_bound_controls_long(kHueControl, s.hue_fixed, true);
  set_bound_controls_long(kSaturationControl, s.saturation_fixed, true);
  set_bound_controls_long(kValueControl, s.value_fixed, true);
  set_bound_controls_long(kContrastControl, s.contrast_fixed, true);
  set_bound_controls_long(kBrightnessControl, s.brightness_fixed, true);
  set_bound_controls_long(kSmartBlurControl, s.smart_blur_fixed, true);
  if (!with_popups) return;
  if (s.edge_popup) {
    if (s.edge_popup->value_ptr) *s.edge_popup->value_ptr = static_cast<int16_t>(s.edge_type_choice + 1);
    popup_sync_marks(s.edge_popup, 1);
  }
  if (s.scheme_popup) {
    if (s.scheme_popup->value_ptr) *s.scheme_popup->value_ptr = static_cast<int16_t>(s.scheme_choice + 1);
    popup_sync_marks(s.scheme_popup, 1);
  }
}

void underpainting_discard(UnderpaintingState& s) {
  canvas* c = current_canvas;
  if (c) {
    if (!s.pending) return;
    copy_rect(s.snapshot.database(), colour_plane(s.target), s.work_rect);
    finish(s, c);
  } else if (s.pending) {
    underpainting_release_snapshot(s);
  }
  reset_and_refresh(s);
}

void underpainting_reset_command() { underpainting_discard(underpainting_state()); }

void underpainting_commit(UnderpaintingState& s) {
  canvas* c = current_canvas;
  if (!c) {
    underpainting_discard(s);
    return;
  }
  if (!s.pending) return;
  s.pending = 0;
  const TileLossWatch watch;
  IPictureDatabase* pixels = colour_plane(s.target);
  IPictureDatabase* scratch =
      pixels ? IRIP::CreatePictureDatabase(s.target->width, s.target->height, kSnapshotFill, tdt_pixel32, 0.0, 0.0)
             : nullptr;
  copy_rect(pixels, scratch, s.work_rect);
  // Without a whole copy of the adjusted pixels the target is left as it shows them, and no step
  // is made of them: a step of bands would undo to neither picture.
  const bool held = scratch && !watch.tiles_lost();
  if (held) {
    // The undo record must capture the pixels from before the adjustment.
    copy_rect(s.snapshot.database(), pixels, s.work_rect);
    if (s.layer_target)
      checkpoint_given_layer(c, s.target, &s.work_rect, kUnderpaintingOperation);
    else
      checkpoint_canvas_pixels(c, s.work_rect, kUnderpaintingOperation);
    copy_rect(scratch, pixels, s.work_rect);
  }
  if (!held || watch.tiles_lost()) {
    watch.take_back();
    if (held) copy_rect(scratch, pixels, s.work_rect);
    error_alert(kOutOfMemoryAlert);
  } else {
    end_undo_checkpoint();
  }
  if (scratch) scratch->dispose_database();
  finish(s, c);
  reset_and_refresh(s);
}

void underpainting_commit_if_stale(UnderpaintingState& s, bool force) {
  canvas* c = current_canvas;
  if (!c || !s.pending) return;
  if (force || current_target(s, c) != s.target) underpainting_commit(s);
}

void underpainting_update_enables() {
  UnderpaintingState& s = underpainting_state();
  if (s.busy) return;
  const auto answer = [](int16_t condition) { return query_menu_condition(condition); };
  bool disabled = answer(0) == 0 || answer(3) == 0 || answer(17) != 0 || answer(182) != 0 || answer(33) == 1 ||
                  answer(25) == 1 || answer(178) == 1 || answer(40) == 1 || native_modal_active() != 0;
  underpainting_commit_if_stale(s, disabled);
  const bool enabled = !disabled;
  for (int16_t id : {kSmartBlurControl, kHueControl, kSaturationControl, kValueControl, kContrastControl,
                     kBrightnessControl, kStyleControl, kAddPresetControl})
    enable_bound_controls(enabled, id, false);
  enable_bound_controls(enabled && underpainting_commands_state().underpainting_style != 0, kDeletePresetControl,
                        false);
  enable_bound_controls(enabled, kEdgeTypeControl, false);
  enable_bound_controls(enabled, kApplyControl, false);
  enable_bound_controls(enabled && s.edge_type != 0, kEdgeAmountControl, false);
  enable_bound_controls(answer(2) != 0, kQuickCloneControl, false);
  enable_bound_controls(s.pending != 0, kResetControl, false);
}

void photo_panel_resnapshot() { underpainting_commit(underpainting_state()); }

void photo_panel_before_undo() { underpainting_commit(underpainting_state()); }
