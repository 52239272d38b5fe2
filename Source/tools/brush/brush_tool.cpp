/*
 * Turns pointer and pen input into brush strokes, straight-line polylines, clone-point placement,
 * colour pickup and brush resizing, according to the modifier keys. A press passes the layer and
 * brush checks, then BeginStroke swaps the substituted brush in and records the first sample.
 * Moves go through TakeSample, which damps, constrains and smooths them and hands points to
 * StrokePointFilter; FinishStroke adds the last point and puts the brush back. These phases share
 * the program-wide brush_stroke_state, so a stroke that has begun needs FinishStroke to undo the
 * brush swap, the eraser change and the layer lock.
 */
#include "tools/brush/brush_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "brushes/brush_controls.h"
#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/fixed_math.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/method_categories.h"
#include "brushes/stroke_smoothing.h"
#include "color/dropper.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "content/loaded_nozzle.h"
#include "dabworks.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_search.h"
#include "document/layers/layers_provider.h"
#include "document/layers/painting_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/MaskChannel.h"
#include "effects/brush_size_timer_procedure.h"
#include "effects/liquid_ink_layer.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_points.h"
#include "paint/stroke_selection.h"
#include "paint/water_color_layer.h"
#include "palettes/spline_segments.h"
#include "plugins/plugin_flags.h"
#include "prefs/tablet_packet_reader.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/layer_deselection.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/brush/align_to_path.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/stroke_playback_command.h"
#include "tools/brush/stroke_point_filter.h"
#include "tools/brush/straight_line_strokes.h"
#include "view/current_grid.h"
#include "view/guide_snapping.h"
#include "tools/point_snapping.h"
#include "windows/view_toggles.h"
#include "windows/BrslEditArea.h"
#include "windows/document_wheel.h"
#include "windows/edit_area_registry.h"
#include "windows/view_settings.h"

namespace Vantyr::Brisal::Tools {

namespace {

// Shift constraint and the rubber band compare the modifiers without the control bit.
constexpr uint32_t kConstraintMask = 0xB00;

constexpr int32_t kOne = 0x10000;
constexpr double kFixed = 65536.0;
constexpr double kPi = std::numbers::pi;

// Controls the brush tool shows its clone-colour use in.
constexpr int16_t kCurrentColorControl = 136;
constexpr int16_t kBackgroundColorControl = 4;
constexpr int16_t kUseCloneColorControl = 391;
constexpr int16_t kPatternPreviewControl = 270;

// The clone-marker flash, in ticks.
constexpr int32_t kFlashTicks = 3;
constexpr int32_t kClonePointReach = 10;

// The polyline start marker's square, from 6 pixels above and left of the point to 7 below and
// right.
ShortRect marker_square(ShortPoint p) {
  // The order is top, left, bottom, right: v 100 and h 50 give 94, 44, 107, 57, which covers the
  // cross StraightLineStart draws from 6 before to 6 after the point.
  return ShortRect{static_cast<int16_t>(p.v - 6), static_cast<int16_t>(p.h - 6), static_cast<int16_t>(p.v + 7),
                   static_cast<int16_t>(p.h + 7)};
}

// Dab types 19 to 23 count whatever the pen type; types 0 to 3 count only with pen types 22 to 24,
// so dab 2 with pen 23 is one and dab 2 with pen 5 is not.
bool is_watercolour_brush(const BrushVariantRecord& b) {
  return (b.dab_type >= 19 && b.dab_type <= 23) || (b.dab_type >= 0 && b.dab_type <= 3 && b.pen_type >= 22 && b.pen_type <= 24);
}
// Type 14 is also what BeginStroke gives an eraser on a liquid ink layer, so during such a stroke
// the eraser's variant passes this test.
bool is_liquid_ink_brush(const BrushVariantRecord& b) { return b.dab_type >= 14 && b.dab_type <= 18; }
bool has_eraser_dab(const BrushVariantRecord& b) { return b.dab_type == brush::kDabEraser; }

// The canvas's selected paint entry as the checks see it: the channel list's selected row (the
// canvas row, type 0, when none is selected) and whether it is shown.
struct PaintEntry {
  int32_t type = 0;
  bool shown = true;
};

PaintEntry selected_paint_entry(const canvas* c) {
  PaintEntry e;
  if (!c) return e;
  e.type = channel_entry_kind(c->current_channel);
  if (e.type == 0) {
    // The image row stands for whatever is current. A hidden canvas (a transparent background,
    // as a PNG with alpha opens) refuses paint only while it is itself the target: its layers stay
    // paintable, or a transparent picture could not be painted at all.
    const bool layer_current = c->current_layer && c->current_layer != static_cast<const cruiser*>(c);
    e.shown = layer_current || !(c->flags & kItemHidden);
  } else if (e.type == kChannelLayerPixels) {
    e.shown = !(c->current_layer && (c->current_layer->flags & kItemHidden));
  } else {
    const MaskChannel* mask = channel_mask_record(c->current_channel);
    e.shown = mask && mask->shown;
  }
  return e;
}

bool entry_is_layer_or_mask(const PaintEntry& e) { return e.type >= 1 && e.type <= 4; }

int16_t current_layer_kind(const canvas* c) {
  return c && c->current_layer ? c->current_layer->kind : static_cast<int16_t>(-1);
}

// The current layer when it is a shape that the image row stands for: a mask row chosen in the
// Channels list is painted instead.
// A shape or a text holds no pixels, so the paint picture of either is the canvas under it; a
// stroke is meant for the layer all the same, unless a mask entry is what is painted.
cruiser* current_pixelless_layer(const canvas* c, int16_t kind) {
  if (current_layer_kind(c) != kind || selected_paint_entry(c).type != 0) return nullptr;
  return c->current_layer;
}

// A layer that must become an image layer before it can be painted: a placed reference or a
// layer being transformed.
bool must_be_converted(const picture* target) {
  // The cast gives null for a null target, so target is read only once l is known to be set.
  const auto* l = dynamic_cast<const layer*>(target);
  return l && target->kind == kind_image_layer && !target->is_canvas && l->transform_state != transform_none;
}

bool canvas_keeps_clone_source_layer(canvas* c) {
  bool found = false;
  for_each_layer_deep(c, [&](cruiser* item) {
    if (item->flags & kCloneSourceFlag) found = true;
  });
  return found;
}

// The window's screen offset: where screen point (0, 0) lies in the window, 16.16.
FixedPoint window_screen_offset(TbxWindowRecord* window) {
  // Adding the result to a screen position gives the window position: a window whose corner lies
  // at screen h 200, v 100 yields -200 and -100, so a packet at h 250 lands at 50. The caller's
  // port is put back, since drawing goes to whichever port is current.
  ShortPoint origin{0, 0};
  if (window) {
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&window->port);
    tbx_screen_to_port_point(&origin);
    tbx_set_current_port(saved);
  }
  return FixedPoint{origin.h * kOne, origin.v * kOne};
}

void use_port(const DocMousePoint& point) {
  if (point.port) tbx_set_current_port(&point.port->port);
}

FixedPoint to_doc(const DocMousePoint& point, int32_t h, int32_t v) {
  return point.view ? point.view->WindowFixedToDocFixed(FixedPoint{h, v}) : FixedPoint{h, v};
}

// A mapped sample: the sample with its position in 16.16 document coordinates.
BrushSavePnt with_position(BrushSavePnt sample, FixedPoint doc) {
  sample.h = doc.x;
  sample.v = doc.y;
  return sample;
}

void hide_ghost(const DocMousePoint& point) {
  if (!point.view) return;
  if (CBrushGhost* ghost = point.view->GetBrushGhost()) ghost->Erase();
}

// False means that no ghost was shown, and AdjustCursor then falls back to the brush cursor when
// painting.
bool show_ghost(const DocMousePoint& point) {
  if (!point.view) return false;
  CBrushGhost* ghost = point.view->GetBrushGhost();
  return ghost && ghost->MoveTo(point.window_h, point.window_v, false);
}


void draw_line(ShortPoint from, ShortPoint to) {
  tbx_move_pen_to(from.h, from.v);
  tbx_draw_line_to(to.h, to.v);
}

// The constraint direction from the first move's angle (radians, y up).
double snapped_constraint_angle(double a) {
  // The axes take bands 60 degrees wide, the diagonals the 30 degrees left between them. The last
  // line rounds to the nearest 45 degrees: 40 degrees gives floor(62.5 / 45) = 1, so 45.
  if (a > -kPi / 6 && a < kPi / 6) return 0.0;
  if (a > kPi / 3 && a < 2 * kPi / 3) return kPi / 2;
  if (a > 5 * kPi / 6 || a < -5 * kPi / 6) return kPi;
  if (a > -2 * kPi / 3 && a < -kPi / 3) return -kPi / 2;
  return std::floor((a + kPi / 8) / (kPi / 4)) * (kPi / 4);
}

int32_t fixed_from_pixels(double pixels) { return static_cast<int32_t>(std::trunc(pixels * kFixed + 0.5)); }

int32_t rounded_fixed(float value) { return static_cast<int32_t>(std::floor(value * 65536.0f + 0.5f)); }

// A pen value between samples p1 and p2, kept within 0 to 1.
int32_t unit_spline(int32_t p0, int32_t p1, int32_t p2, int32_t p3, float t) {
  ScalarSplineSegment segment;
  segment.q0 = p0 / 65536.0f, segment.q1 = p1 / 65536.0f, segment.q2 = p2 / 65536.0f, segment.q3 = p3 / 65536.0f;
  segment.Prepare();
  return rounded_fixed(std::clamp(segment.Evaluate(t), 0.0f, 1.0f));
}

// A fraction of a turn from p1 to p2 the short way round, brought back into one turn.
int32_t turn_between(int32_t p1, int32_t p2, float t) {
  // From 0.9 to 0.1 of a turn the raw difference is more than half a turn back, so p2 becomes 1.1;
  // halfway is then 1.0, which the loops bring back to 0.
  if (p2 - p1 > kOne / 2) p2 -= kOne;
  if (p1 - p2 > kOne / 2) p2 += kOne;
  int32_t v = rounded_fixed(p1 / 65536.0f + (p2 - p1) / 65536.0f * t);
  while (v < 0) v += kOne;
  while (v >= kOne) v -= kOne;
  return v;
}

// The four newest samples, oldest first.
void newest_four(BrushSavePnt out[4]) {
  BrushStrokeState& s = brush_stroke_state;
  // The cursor marks the slot written longest ago, so the newest is three further round the ring.
  // With the cursor at slot 1 the newest is slot 0 and the output is slots 1, 2, 3, 0. The result
  // is meaningful only after four samples, which TakeSample checks first.
  const int newest = static_cast<int>((s.sample_cursor ? s.sample_cursor - s.samples : 0) + 3) % 4;
  for (int i = 0; i < 4; ++i) out[i] = s.samples[(newest + 1 + i) % 4];
}

void write_sample(const BrushSavePnt& sample) {
  BrushStrokeState& s = brush_stroke_state;
  if (!s.sample_cursor) s.sample_cursor = s.samples;
  *s.sample_cursor = sample;
  s.sample_cursor = s.sample_cursor == &s.samples[3] ? s.samples : s.sample_cursor + 1;
}

// The locked dynamic layer of the running stroke or straight-line click.
picture*& locked_plugin_layer() {
  static picture* locked = nullptr;
  return locked;
}

}  // namespace

bool brush_is_cloning() {
  return get_method_category() == kMethodCategoryCloning || current_brush_variant.clone_sample != 0;
}

const BrushVariantRecord& decision_variant() { return the_brush_substitution().variant(); }

void erase_polyline_marker(BrslEditArea* view) {
  BrushStrokeState& s = brush_stroke_state;
  if (!s.anchor_marker_shown) return;
  // The marker was drawn straight into the window, so it is removed by having the view repaint its
  // square. The flag is cleared even without a view; polyline_active is left to the caller.
  if (view) view->InvalidateArea(marker_square(s.anchor_window_point));
  s.anchor_marker_shown = 0;
}

CBrushTool::CBrushTool(int16_t id) : CTool(id) { m_liquidInkEraserSwap = 0; }

CBrushTool::~CBrushTool() {
  // A tool destroyed while the eraser swap is on would otherwise leave dab type 14 in the variant.
  if (m_liquidInkEraserSwap) LiquidInkEraserRestore();
}

// ShortPoint holds v before h, the reverse of the record's order.
ShortPoint CBrushTool::window_point(const DocMousePoint& point) {
  return ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
}

// Combinations are compared whole, so Ctrl+Alt resizes while Ctrl+Alt+Shift counts as a Ctrl
// click. Shift alone falls through to painting, where it constrains the stroke.
int16_t CBrushTool::ClickMode(const DocMousePoint& point) const {
  const uint32_t m = masked_modifiers(point);
  const bool brush_creator = point.view && point.view->IsBrushCreator();
  if (m == (kCtrl | kAlt)) return kBrushResize;
  if (m == kCtrl || m == (kCtrl | kShift) || m == (kCtrl | kShift | kAlt)) return brush_creator ? kBrushPaint : kBrushCommandClick;
  // The rubber stamp always clones, whatever the user's brush: it places both kinds of point.
  const bool cloning = brush_is_cloning() || tool_id == kRubberStampTool;
  if (m == kAlt) return cloning ? kBrushCloneSource : kBrushColorPickup;
  if (m == (kShift | kAlt)) return cloning ? kBrushCloneDestination : kBrushPaint;
  return kBrushPaint;
}

// ---- Mouse-down ---------------------------------------------------------------------------

void CBrushTool::MouseDown(DocMousePoint& point) {
  // Not cleared here when the press is refused; MouseUp or EndStroke does that.
  Layers::Instance().refreshSuspended = true;
  const int16_t mode = ClickMode(point);
  if (brush_size_ring().shown) apply_brush_size_preview();
  switch (mode) {
    case kBrushCommandClick: {
      ctrl_consumed = 1;
      DocMousePoint copy = point;
      // The selection code gets Ctrl+Alt in place of Ctrl+Shift+Alt; the copy leaves the caller's
      // record untouched.
      if (masked_modifiers(copy) == (kCtrl | kShift | kAlt)) copy.modifiers &= ~kShift;
      MouseDownOnSelection(copy);
      return;
    }
    case kBrushColorPickup:
      pickup_mouse_down(point, use_multi_color_loading());
      tracking_flag = 1;
      CTool::MouseDown(point);
      return;
    case kBrushResize: {
      BrushSizeDragEvent drag;
      drag.port = point.port ? &point.port->port : nullptr;
      drag.area = point.view ? &point.view->GetView() : nullptr;
      drag.where = window_point(point);
      drag_brush_size(drag);
      update_menu_state();
      return;
    }
    case kBrushCloneSource:
    case kBrushCloneDestination:
      ClonePointPress(point, mode == kBrushCloneSource ? kCloneSourceSet : kCloneDestinationSet);
      tracking_flag = 1;
      CTool::MouseDown(point);
      return;
    default:
      break;
  }
  if (!PaintChecksPass(point)) return;
  // False does not always mean failure: the first click of a polyline and a stroke playback finish
  // their work inside BeginStroke, and neither has a drag to track.
  if (BeginStroke(point)) {
    tracking_flag = 1;
    CTool::MouseDown(point);
  }
}

// Runs before BeginStroke swaps the brush or locks a layer, so a refusal can simply return. It can
// change the document on the way: depending on the brush it makes a watercolour or liquid ink
// layer, or deselects the current layer in the brush creator.
bool CBrushTool::PaintChecksPass(DocMousePoint& point) {
  canvas* c = point.doc;
  // Right after the size keys the dab waits for their commit; the stroke takes the new size.
  commit_pending_brush_size();
  if (rebuild_brush_if_dab_changed(true) != 0) return false;
  if (brush_is_cloning() && !clone_source) {
    show_alert(kAlertNoCloneSource);
    return false;
  }
  if (current_layer_kind(c) == kind_shape) note_selected_shape();
  const bool brush_creator = point.view && point.view->IsBrushCreator();
  const BrushVariantRecord& v = decision_variant();
  // Read once, while the current layer's kind is asked for again at each test, because the
  // branches below can make or deselect layers.
  const PaintEntry entry = selected_paint_entry(c);
  if (is_watercolour_brush(v)) {
    if (entry_is_layer_or_mask(entry)) {
      show_alert(kAlertWatercolourOnEntry);
      return false;
    }
    if (current_layer_kind(c) != kind_watercolour_layer) new_water_color_layer(true);
  } else if (current_layer_kind(c) == kind_watercolour_layer) {
    if (brush_creator) {
      if (is_liquid_ink_brush(v))
        new_liquid_ink_layer(true, false);
      else
        deselect_current_layer(c, true);
    } else if (!has_eraser_dab(v)) {
      // Depth drawing is refused whatever the entry; without it, entry types 1 and 4 still accept
      // other brushes. Eraser dabs skip both tests.
      if (v.z_drawing_mask & brush::kZDrawDepth) {
        error_alert(kMessageDepthOnWatercolour);
        return false;
      }
      if (entry.type != 1 && entry.type != 4) {
        show_alert(kAlertNotWatercolourBrush);
        return false;
      }
    }
  }
  // Eraser dabs are exempt, as BeginStroke gives them a liquid ink dab type on such a layer.
  if (!has_eraser_dab(v)) {
    if (is_liquid_ink_brush(v)) {
      if (entry_is_layer_or_mask(entry)) {
        error_alert(kMessageLiquidInkOnEntry);
        return false;
      }
      if (current_layer_kind(c) != kind_liquid_ink_layer) new_liquid_ink_layer(true, false);
    } else if (current_layer_kind(c) == kind_liquid_ink_layer && entry.type != 4) {
      if (!brush_creator) {
        error_alert(kMessageNotLiquidInkBrush);
        return false;
      }
      if (is_watercolour_brush(v))
        new_water_color_layer(true);
      else
        deselect_current_layer(c, true);
    }
  }
  if (v.pen_type >= 35 && v.pen_type <= 39 && entry_is_layer_or_mask(entry)) {
    error_alert(kMessageMethodOnEntry);
    return false;
  }
  if (!entry.shown && entry.type != 1 && entry.type != 4) {
    error_alert(kMessageEntryNotShown);
    return false;
  }
  if (v.stroke_type == brush::kStrokeImageHose && !nozzle_params.nozzle) {
    if (show_alert_style2(kAlertNoNozzle) == 1) load_current_nozzle();
    // The press is refused even when a nozzle has just been loaded; painting with it takes another
    // press.
    return false;
  }
  if (current_layer_kind(c) == kind_group) {
    show_alert(kAlertLayerGroup);
    return false;
  }
  if (painting_blocked()) {
    error_alert(kMessagePaintingBlocked);
    return false;
  }
  return true;
}

bool CBrushTool::AlignFlag(const DocMousePoint& point) {
  if (point.view && point.view->IsBrushCreator()) return false;
  // With the option on, the keys are not consulted and the control is not written. Otherwise each
  // call sets the control from the keys, so it follows them during the stroke.
  if (align_to_path_enabled()) return true;
  const bool align = masked_modifiers(point) == (kShift | kAlt) && !brush_is_cloning();
  set_bound_controls_bool(kAlignToPathControl, align, false);
  return align;
}

void CBrushTool::UnlockPluginLayer() {
  picture*& locked = locked_plugin_layer();
  // Does nothing without a lock, so the ways out of a stroke can call it freely. Clearing
  // dynamic_layer_painted_by_plugin means the next stroke on a dynamic layer is refused until the
  // flag is set again.
  if (!locked) return;
  if (auto* dynamic = dynamic_cast<cruiser_plugin*>(locked)) unlock_layer_plugin(dynamic);
  locked = nullptr;
  dynamic_layer_painted_by_plugin = 0;
}

bool CBrushTool::BeginStroke(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  canvas* c = point.doc;
  if (!c || c->kind == kind_group) return false;
  s.constrain_active = s.constrain_angle_set = s.constrain_moved = 0;
  use_port(point);
  picture* target = get_paint_picture();
  cruiser* shape_layer = current_pixelless_layer(c, kind_shape);
  if (shape_layer && IsSubstitutedBrushTool()) {
    // The outcome of the question is not used: this press ends here and painting needs a new one.
    // The text, transform and dynamic layer cases below work the same way.
    confirm_commit_layer(shape_layer);
    return false;
  }
  if (cruiser* text_layer = current_pixelless_layer(c, kind_text)) {
    confirm_commit_layer(text_layer);
    return false;
  }
  if (target && must_be_converted(target)) {
    confirm_commit_layer(target);
    return false;
  }
  if (shape_layer) {
    new_image_layer_for_painting(0, 0, 0xFF000000);
    // The first pointer was taken before the new layer existed; the tests below must see the layer
    // that will be painted.
    target = get_paint_picture();
  }
  if (canvas_keeps_clone_source_layer(c)) c->sync_clone_source_layer();
  BrushSubstitution& substitution = the_brush_substitution();
  // On a liquid ink layer the eraser borrows dab type 14 for the length of the stroke; the flag
  // tells LiquidInkEraserRestore to put the eraser type back.
  if (current_layer_kind(c) == kind_liquid_ink_layer && has_eraser_dab(substitution.variant())) {
    m_liquidInkEraserSwap = 1;
    substitution.variant().dab_type = 14;
    if (!substitution.edited_variant()) build_current_variant(false);
  }
  // From here on each refusal goes through refuse(), since the brush has been replaced.
  substitution.swap_in();
  set_paint_target();
  // Neither a playback nor a straight line reads pen packets, so the reader is not started for
  // them.
  if (!stroke_playback_mode() && !s.straight_line_mode)
    TabletPacketReader::Instance()->BeginStroke(window_point(point), static_cast<int32_t>(point.ticks));
  stroke_engine().set_pen_type();
  // Does not release the plug-in layer: once the lock below is taken, UnlockPluginLayer has to be
  // called as well.
  const auto refuse = [&] {
    restore_saved_brush();
    LiquidInkEraserRestore();
    return false;
  };
  if (target && target->kind == kind_dynamic_layer) {
    if (!dynamic_layer_painted_by_plugin) {
      confirm_commit_layer(target);
      return refuse();
    }
    if (auto* dynamic = dynamic_cast<cruiser_plugin*>(target)) lock_layer_plugin(dynamic);
    locked_plugin_layer() = target;
  }
  const BrushVariantRecord& v = current_brush_variant;
  const bool plugin_brush = (v.pen_type >= brush::kMethodPluginFirst || v.stroke_type >= brush::kStrokePluginFirst) &&
                            plugin_brush_active();
  // The plug-in procedures paint pixels only: a channel row of the Channels list (a mask, or a
  // layer's transparency) is no target for them, while the image row paints the canvas or layer.
  if (plugin_brush && target && target->kind == kind_image_layer && selected_paint_entry(c).type != 0) {
    error_alert(kMessagePluginBrushOnCanvas);
    UnlockPluginLayer();
    return refuse();
  }
  if (!stroke_engine().test_brush_buffers_allocated()) {
    error_alert(kOutOfMemoryAlert);
    UnlockPluginLayer();
    return refuse();
  }
  // The recorded stroke is played inside this press at the clicked document pixel, so the brush is
  // put back at once and false is returned. Shift+Alt turns centring off.
  if (stroke_playback_mode()) {
    const FixedPoint at{point.doc_h * kOne, point.doc_v * kOne};
    const bool centred = masked_modifiers(point) != (kShift | kAlt);
    record_stroke_playback(at.x, at.y, centred);
    play_back_stroke(at.x, at.y, centred, 1, 1, 0);
    UnlockPluginLayer();
    return refuse();
  }
  if (s.straight_line_mode) {
    s.rubber_line_shown = 0;
    bool tracked = false;
    StraightLineStart(point, &tracked);
    // The first click of a polyline only fixes its start, so the brush goes back and the next
    // click swaps it in again. For a tracked line it stays in until FinishStroke.
    if (!tracked) refuse();
    return tracked;
  }
  // A freehand stroke.
  set_brush_cursor();
  if (brush_ghost_preferences().enhanced) show_ghost(point);
  BrushSavePnt sample{point.window_h * kOne, point.window_v * kOne, -1, 0, 0, 0, 0, 0};
  bool from_packet = false;
  {
    BrushSavePnt p{};
    if (TabletPacketReader::Instance()->ReadPacket(&p.h, &p.v, &p.pressure, &p.time, &p.tilt, &p.bearing, &p.wheel,
                                                   &p.rotation)) {
      const FixedPoint offset = window_screen_offset(point.port);
      p.h += offset.x;
      p.v += offset.y;
      sample = p;
      from_packet = true;
    }
  }
  (void)from_packet;
  s.last_pointer_point = message_path_point(point);
  s.last_raw_position[0] = sample.h;
  s.last_raw_position[1] = sample.v;
  tracking_flag = 1;
  s.stroke_active = 1;
  // Slots 1 to 3 may still hold samples of the previous stroke; counting from 1 keeps the spline
  // in TakeSample from using them before four new ones are in.
  s.sample_cursor = s.samples;
  write_sample(sample);
  s.sample_count = 1;
  s.stroke_modifiers = static_cast<int16_t>(point.modifiers);
  const FixedPoint doc = to_doc(point, sample.h, sample.v);
  // Shift has to be held alone: with Alt as well the masked value differs from kShift. The origin
  // is taken before alignment moves the point.
  if ((point.modifiers & kConstraintMask) == kShift) {
    s.constrain_active = 1;
    s.constrain_origin[0] = doc.x;
    s.constrain_origin[1] = doc.y;
  }
  const bool align = AlignFlag(point);
  int32_t at[2] = {doc.x, doc.y};
  if (!align_stroke_start(at, align)) {
    // The stroke goes on without a first point; OfferToFilters starts it at the first sample that
    // does reach the path.
    s.first_point_pending = 1;
  } else {
    StrokePointFilter::instance().first_point(with_position(sample, FixedPoint{at[0], at[1]}));
    s.first_point_pending = 0;
  }
  s.samples_added = 1;
  return true;
}

void CBrushTool::StraightLineStart(DocMousePoint& point, bool* tracked) {
  BrushStrokeState& s = brush_stroke_state;
  const ShortPoint click = window_point(point);
  if (!s.polyline_active) {
    s.polyline_active = 1;
    s.anchor_window_point = s.rubber_end = click;
    ShortPoint snapped = click;
    const FixedPoint doc = snapped_doc_point(point, &snapped);
    // last_point moves on to the end of each painted segment; polyline_start keeps the first
    // click, to which EnterKey closes the figure.
    s.last_point[0] = s.polyline_start[0] = doc.x;
    s.last_point[1] = s.polyline_start[1] = doc.y;
    const int16_t h = click.h, v = click.v;
    const ShortRect oval{static_cast<int16_t>(v - 3), static_cast<int16_t>(h - 3), static_cast<int16_t>(v + 4),
                         static_cast<int16_t>(h + 4)};
    use_port(point);
    tbx_reset_pen();
    const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
    tbx_set_fore_color(&white);
    tbx_fill_oval(&oval);
    tbx_set_fore_color(&black);
    tbx_frame_oval(&oval);
    draw_line(ShortPoint{v, static_cast<int16_t>(h - 6)}, ShortPoint{v, static_cast<int16_t>(h + 6)});
    draw_line(ShortPoint{static_cast<int16_t>(v - 6), h}, ShortPoint{static_cast<int16_t>(v + 6), h});
    s.anchor_marker_shown = 1;
    UnlockPluginLayer();
    *tracked = false;
    return;
  }
  tracking_flag = 1;
  s.stroke_active = 1;
  if (s.anchor_marker_shown) {
    if (point.view) point.view->InvalidateArea(marker_square(s.anchor_window_point));
    s.anchor_marker_shown = 0;
  }
  // Worked out anew from the document point, because the view may have scrolled or zoomed since
  // the last click.
  if (point.view) s.anchor_window_point = point.view->DocFixedToWindowPoint(FixedPoint{s.last_point[0], s.last_point[1]});
  s.rubber_end = click;
  *tracked = true;
}

// ---- While the button is held ----------------------------------------------------------------

void CBrushTool::draw_rubber_line(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  use_port(point);
  tbx_reset_pen();
  // Inverting the same pixels twice restores them, so the old line is erased by drawing it again.
  // That works only while anchor_window_point and rubber_end still hold the ends it was drawn
  // with.
  tbx_set_pen_mode(kTbxPatXor);
  if (s.rubber_line_shown) draw_line(s.anchor_window_point, s.rubber_end);
  ShortPoint end = window_point(point);
  canvas* c = point.doc;
  const GridFlags& grid = grid_flags();
  // Grid snapping comes first; guides are tried only when the grid is hidden or not snapping.
  if (c && grid.visible && grid.snap) {
    FixedPoint ignored{};
    c->snap_window_point_to_grid(end, &ignored);
  } else if (c && guides_snap(c)) {
    snap_point_to_guides(c, &end);
  }
  int32_t dh = end.h - s.anchor_window_point.h, dv = end.v - s.anchor_window_point.v;
  if ((point.modifiers & kConstraintMask) == kShift && dh != 0 && dv != 0 && dh != dv && dh != -dv) {
    // The angle is in 16.16 radians from the right, upward positive, and the limits below cut the
    // circle into eight sectors of about 45 degrees. With dh 30 and dv -20 it is about 38500,
    // between 25558 and 77331, so the end moves to dh 25, dv -25.
    const int32_t a = tbx_fixed_atan2(dh, -dv);
    if (a <= -180223 || a > 180223) {
      dv = 0;
    } else if (a <= -128450) {
      dv = (dv - dh) / 2;
      dh = -dv;
    } else if (a <= -77331) {
      dh = 0;
    } else if (a <= -25558) {
      dh = dv = (dh + dv) / 2;
    } else if (a <= 25558) {
      dv = 0;
    } else if (a < 77331) {
      dh = (dh - dv) / 2;
      dv = -dh;
    } else if (a <= 128450) {
      dh = 0;
    } else {
      dh = dv = (dh + dv) / 2;
    }
    end = ShortPoint{static_cast<int16_t>(s.anchor_window_point.v + dv), static_cast<int16_t>(s.anchor_window_point.h + dh)};
  }
  // FinishStroke erases the line by these ends and starts from this point for the segment's end,
  // so the constraint carries over into the paint.
  s.rubber_end = end;
  draw_line(s.anchor_window_point, s.rubber_end);
  s.rubber_line_shown = 1;
  tbx_reset_pen();
}

void CBrushTool::ConstrainPoint(DocMousePoint& point, int32_t doc[2]) {
  BrushStrokeState& s = brush_stroke_state;
  if (!s.constrain_angle_set) {
    const double dx = (static_cast<double>(doc[0]) - s.constrain_origin[0]) / kFixed;
    const double dy = (static_cast<double>(doc[1]) - s.constrain_origin[1]) / kFixed;
    // The origin itself gives no direction; the point passes unchanged and a later one decides.
    if (dx == 0 && dy == 0) return;
    // The first point off the origin fixes the direction for the rest of the stroke. The minus
    // sign turns the downward document axis upward.
    s.constrain_angle = snapped_constraint_angle(std::atan2(-dy, dx));
    s.constrain_angle_set = 1;
  }
  (void)point;
  const double ox = s.constrain_origin[0] / kFixed, oy = s.constrain_origin[1] / kFixed;
  const double dx = doc[0] / kFixed - ox, dy_up = -(doc[1] / kFixed - oy);
  const double ux = std::cos(s.constrain_angle), uy = std::sin(s.constrain_angle);
  // The length is signed, so the stroke can also run back past its origin. With origin (100, 100)
  // and angle 0, the point (130, 108) becomes (130, 100).
  const double along = dx * ux + dy_up * uy;
  doc[0] = fixed_from_pixels(ox + along * ux);
  doc[1] = fixed_from_pixels(oy - along * uy);
}

void CBrushTool::OfferToFilters(int32_t h, int32_t v, const BrushSavePnt& sample, bool align) {
  BrushStrokeState& s = brush_stroke_state;
  int32_t at[2] = {h, v};
  // A point that alignment refuses is dropped. When a followed path was lost, snap has also set
  // first_point_pending, so the next accepted point starts a new segment.
  if (!align_stroke_move(at, align)) return;
  const BrushSavePnt p = with_position(sample, FixedPoint{at[0], at[1]});
  if (s.first_point_pending) {
    StrokePointFilter::instance().first_point(p);
    s.first_point_pending = 0;
  } else {
    StrokePointFilter::instance().next_point(p);
  }
}

void CBrushTool::ShowGhostPenState(DocMousePoint& point, const BrushSavePnt& sample) {
  if (!brush_ghost_preferences().enhanced || !point.view) return;
  CBrushGhost* ghost = point.view->GetBrushGhost();
  if (!ghost) return;
  const int32_t dab = current_brush_variant.dab_type;
  // Other dab types get a wheel value of 0. AdjustCursor uses the same list for the hovering pen;
  // if the two differed, the ghost's wheel value could jump when a stroke begins.
  const bool wheel_dab = (dab >= 8 && dab <= 12) || dab == 17 || dab == 23;
  PenStateRecord pen;
  pen.tilt = sample.tilt / 65536.0f;
  pen.bearing = sample.bearing / 65536.0f;
  pen.rotation = sample.rotation / 65536.0f;
  pen.wheel = wheel_dab ? sample.wheel / 65536.0f : 0.0f;
  ghost->SetPenState(pen);
  ghost->MoveTo((sample.h + 0x8000) >> 16, (sample.v + 0x8000) >> 16, false);
}

void CBrushTool::TakeSample(DocMousePoint& point, BrushSavePnt sample) {
  BrushStrokeState& s = brush_stroke_state;
  // A pen or mouse at rest adds nothing, unless the brush deposits paint over time.
  if (sample.h == s.last_raw_position[0] && sample.v == s.last_raw_position[1] &&
      !current_brush_variant.continuous_time_deposition)
    return;
  s.last_raw_position[0] = sample.h;
  s.last_raw_position[1] = sample.v;
  // The slot and the previous sample are taken before write_sample advances the cursor; afterwards
  // newest_stroke_sample would return the new sample itself.
  BrushSavePnt* slot = s.sample_cursor ? s.sample_cursor : s.samples;
  const BrushSavePnt previous = newest_stroke_sample();
  write_sample(sample);
  ++s.sample_count;
  s.samples_added = 1;
  const int32_t damping = stroke_smoothing_settings().damping;
  // At a damping of one the point would never leave the previous one, so such values are replaced.
  const int32_t d = damping < kOne ? damping : kLargestDamping;
  // The ring slot is overwritten with the damped position, so the next sample is damped towards an
  // already damped one. With damping 0.5, previous h 80 and new h 100 give 90.
  slot->h = sample.h + tbx_fixed_mul(previous.h - sample.h, d);
  slot->v = sample.v + tbx_fixed_mul(previous.v - sample.v, d);
  const BrushSavePnt damped = *slot;
  const FixedPoint doc = to_doc(point, damped.h, damped.v);
  int32_t at[2] = {doc.x, doc.y};
  if (s.constrain_active) {
    if (!s.constrain_moved) {
      const ShortPoint origin = point.view ? point.view->DocFixedToWindowPoint(FixedPoint{s.constrain_origin[0], s.constrain_origin[1]})
                                           : ShortPoint{};
      const ShortPoint here = point.view ? point.view->DocFixedToWindowPoint(doc) : ShortPoint{};
      const int32_t dh = here.h - origin.h, dv = here.v - origin.v;
      // Until the pointer has left the circle no point is offered, which keeps small jitter at the
      // start from choosing the direction. The distance is in window pixels, so the circle looks
      // the same at every zoom. The samples still enter the ring.
      if (dh * dh + dv * dv <= kConstraintStartDistance2) return;
      s.constrain_moved = 1;
    }
    ConstrainPoint(point, at);
  }
  const bool align = AlignFlag(point);
  const int32_t n = stroke_smoothing_settings().cubic_intermediates;
  if (n >= 1) {
    // The curve needs four samples, so the second and third of a stroke offer nothing yet; the
    // newest sample is left for FinishStroke to add.
    if (s.sample_count >= 4) {
      BrushSavePnt p[4];
      newest_four(p);
      PathSplineSegment path;
      float* controls[4] = {path.p0, path.p1, path.p2, path.p3};
      for (int k = 0; k < 4; ++k) controls[k][0] = p[k].h / 65536.0f, controls[k][1] = p[k].v / 65536.0f;
      path.Prepare();
      for (int32_t i = 0; i <= n; ++i) {
        // The curve runs from p[1] to p[2]. With n 3, t takes 0, 0.25, 0.5 and 0.75; t = 1 is left
        // out because the next sample's run starts there. The points therefore trail the newest
        // sample.
        const float t = static_cast<float>(i) / static_cast<float>(n + 1);
        float xy[2];
        path.Evaluate(t, xy);
        const float x = xy[0], y = xy[1];
        BrushSavePnt q = p[1];
        q.pressure = unit_spline(p[0].pressure, p[1].pressure, p[2].pressure, p[3].pressure, t);
        q.tilt = unit_spline(p[0].tilt, p[1].tilt, p[2].tilt, p[3].tilt, t);
        q.wheel = unit_spline(p[0].wheel, p[1].wheel, p[2].wheel, p[3].wheel, t);
        q.time = static_cast<int32_t>(std::lround(p[1].time + static_cast<double>(i) * (p[2].time - p[1].time) / (n + 1)));
        // Bearing and rotation are angles, where a plain spline would sweep the long way across
        // the zero mark.
        q.bearing = turn_between(p[1].bearing, p[2].bearing, t);
        q.rotation = turn_between(p[1].rotation, p[2].rotation, t);
        const FixedPoint q_doc = to_doc(point, rounded_fixed(x), rounded_fixed(y));
        int32_t q_at[2] = {q_doc.x, q_doc.y};
        // Each curve point is constrained by itself; the point constrained above serves only the
        // branch without smoothing.
        if (s.constrain_active) ConstrainPoint(point, q_at);
        OfferToFilters(q_at[0], q_at[1], q, align);
      }
    }
  } else {
    OfferToFilters(at[0], at[1], damped, align);
  }
  // The ghost stands for the pen's tip: the damped samples trail it, more the faster it moves.
  ShowGhostPenState(point, sample);
}

void CBrushTool::StrokeStep(DocMousePoint& point) {
  if (brush_stroke_state.straight_line_mode) {
    draw_rubber_line(point);
    return;
  }
  DrainPackets(point);
}

int32_t CBrushTool::DrainPackets(DocMousePoint& point) {
  // Returns the number of pen packets read. FinishStroke repeats the call while a tablet is active
  // and takes 0 as the end of the stream; the mouse branch returns 0 as well.
  TabletPacketReader* reader = TabletPacketReader::Instance();
  if (!reader->tablet_reader_active()) {
    // Without a tablet the pointer is the pen: each point it passed through is one sample, the
    // ones the window layer folded into this move (while the program was busy) first.
    use_port(point);
    BrushStrokeState& s = brush_stroke_state;
    if (!point.played_back) {
      const PointerPathPoint here = message_path_point(point);
      const FixedPoint offset = window_screen_offset(point.port);
      for (const PointerPathPoint& q : pointer_path_between(s.last_pointer_point, here))
        TakeSample(point, BrushSavePnt{q.h * kOne + offset.x, q.v * kOne + offset.y, -1, 0, 0, 0, 0, 0});
      s.last_pointer_point = here;
    }
    TakeSample(point, BrushSavePnt{point.window_h * kOne, point.window_v * kOne, -1, 0, 0, 0, 0, 0});
    StrokePointFilter::instance().flush();
    return 0;
  }
  int32_t read = 0;
  for (;;) {
    BrushSavePnt p{};
    if (!reader->ReadPacket(&p.h, &p.v, &p.pressure, &p.time, &p.tilt, &p.bearing, &p.wheel, &p.rotation)) break;
    ++read;
    use_port(point);
    const FixedPoint offset = window_screen_offset(point.port);
    p.h += offset.x;
    p.v += offset.y;
    TakeSample(point, p);
  }
  StrokePointFilter::instance().flush();
  return read;
}

// ---- The end of a stroke ---------------------------------------------------------------------

void CBrushTool::LiquidInkEraserRestore() {
  // Acts once per swap: the flag is cleared at the end, so the paths that call it need not know
  // whether a swap happened.
  if (!m_liquidInkEraserSwap) return;
  BrushSubstitution& substitution = the_brush_substitution();
  substitution.variant().dab_type = brush::kDabEraser;
  if (!substitution.edited_variant()) build_current_variant(false);
  m_liquidInkEraserSwap = 0;
}

void CBrushTool::FinishStroke(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  tracking_flag = 0;
  s.stroke_active = 0;
  StrokePointFilter& filter = StrokePointFilter::instance();
  if (s.straight_line_mode) {
    use_port(point);
    if (s.rubber_line_shown) {
      tbx_reset_pen();
      tbx_set_pen_mode(kTbxPatXor);
      draw_line(s.anchor_window_point, s.rubber_end);
      tbx_reset_pen();
      s.rubber_line_shown = 0;
    }
    // This default is the closing segment: EnterKey clears polyline_active first, so the line runs
    // back to the polyline's start.
    FixedPoint end{s.polyline_start[0], s.polyline_start[1]};
    if (s.polyline_active) {
      ShortPoint w = s.rubber_end;
      end = snapped_doc_point(point, &w);
    }
    const int32_t length = fixed_hypot(end.x - s.last_point[0], end.y - s.last_point[1]);
    if (length > 0) {
      filter.first_point(BrushSavePnt{s.last_point[0], s.last_point[1], 1000, kOne, 0, 0, 0, 0});
      // The third value grows with the length and by at least 1: a 250-pixel line gives 1251, the
      // shortest one 1001. A line of no length is skipped by the test above.
      filter.next_point(BrushSavePnt{end.x, end.y, 1000 + ((length + kOne) >> 16), kOne, 0, 0, 0, 0});
      filter.flush();
      end_brush_stroke();
      s.last_point[0] = end.x;
      s.last_point[1] = end.y;
    }
    UnlockPluginLayer();
    the_brush_substitution().swap_out();
    LiquidInkEraserRestore();
    return;
  }
  const bool align = AlignFlag(point);
  TabletPacketReader* reader = TabletPacketReader::Instance();
  // The packets that arrived up to the pen-up; a stream whose pen-up has not come yet gives
  // none after its last packet, and the drain stops there rather than wait for it.
  while (reader->tablet_reader_active())
    if (DrainPackets(point) == 0) break;
  filter.flush();
  use_port(point);
  const BrushSavePnt newest = newest_stroke_sample();
  const FixedPoint doc = to_doc(point, newest.h, newest.v);
  int32_t at[2] = {doc.x, doc.y};
  if (align_stroke_end(at, align)) {
    const BrushSavePnt p = with_position(newest, FixedPoint{at[0], at[1]});
    // The newest sample has not been projected onto the constraint line, so adding it could bend
    // the end of a constrained stroke.
    if (!s.constrain_active) {
      if (s.samples_added && !s.first_point_pending) {
        filter.next_point(p);
      } else {
        // If alignment had lost the path, joining this point would draw across the gap, so it
        // starts a new segment.
        filter.first_point(p);
        s.first_point_pending = 0;
      }
    }
    filter.flush();
    end_brush_stroke();
  }
  restore_saved_brush();
  LiquidInkEraserRestore();
  UnlockPluginLayer();
}

// ---- The other operations --------------------------------------------------------------------

void CBrushTool::MouseMove(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  if (s.dragging_source_point || s.dragging_destination_point) {
    ClonePointDrag(point);
  } else if (s.stroke_active) {
    StrokeStep(point);
  }
}

void CBrushTool::MouseUp(DocMousePoint& point) {
  BrushStrokeState& s = brush_stroke_state;
  Layers::Instance().refreshSuspended = false;
  if (s.dragging_source_point || s.dragging_destination_point)
    ClonePointDragEnd(point);
  else if (s.stroke_active)
    FinishStroke(point);
  tracking_flag = 0;
  CTool::MouseUp(point);
}

void CBrushTool::AdjustCursor(DocMousePoint& point) {
  const int16_t mode = ClickMode(point);
  // The wheel's size ring stays up while Ctrl and Alt are held; once the keys change, the size it
  // shows becomes the brush's.
  if (mode != kBrushResize && brush_size_ring().shown) apply_brush_size_preview();
  const bool brush_creator = point.view && point.view->IsBrushCreator();
  // Shows the coming alignment before the press. For a cloning brush Shift+Alt gives
  // kBrushCloneDestination, so it does not turn the control on here.
  if (mode == kBrushPaint && !brush_creator && !align_to_path_enabled())
    set_bound_controls_bool(kAlignToPathControl, masked_modifiers(point) == (kShift | kAlt), false);
  CloneMarkerDisplay(point, mode);
  switch (mode) {
    case kBrushPaint: {
      if (painting_blocked()) {
        hide_ghost(point);
        set_cursor_by_id(kPaintingBlockedCursor, 0);
        return;
      }
      const BrushGhostPreferences& prefs = brush_ghost_preferences();
      if (prefs.show_ghost) {
        if (prefs.enhanced) {
          TabletPacketReader* reader = TabletPacketReader::Instance();
          // No stroke samples arrive while the pen hovers, so its tilt, bearing and rotation are
          // read from a hover packet for the ghost.
          reader->EnablePacketCollection();
          BrushSavePnt p{};
          if (reader->ReadHoverPacket(&p.h, &p.v, &p.pressure, &p.time, &p.tilt, &p.bearing, &p.wheel, &p.rotation))
            if (CBrushGhost* ghost = point.view ? point.view->GetBrushGhost() : nullptr) {
              const int32_t dab = current_brush_variant.dab_type;
              PenStateRecord pen;
              pen.tilt = p.tilt / 65536.0f;
              pen.bearing = p.bearing / 65536.0f;
              pen.rotation = p.rotation / 65536.0f;
              pen.wheel = ((dab >= 8 && dab <= 12) || dab == 17 || dab == 23) ? p.wheel / 65536.0f : 0.0f;
              ghost->SetPenState(pen);
            }
        }
        if (show_ghost(point)) {
          set_cursor_by_id(kBrushGhostCursor, 0);
          return;
        }
      }
      set_brush_cursor();
      return;
    }
    case kBrushCommandClick: {
      hide_ghost(point);
      DocMousePoint copy = point;
      if (masked_modifiers(copy) == (kCtrl | kShift | kAlt)) copy.modifiers &= ~kShift;
      ctrl_consumed = 1;
      SetBoundsHandleCursor(copy);
      return;
    }
    case kBrushColorPickup:
      if (use_multi_color_loading()) {
        if (show_ghost(point)) set_cursor_by_id(kBrushGhostCursor, 0);
      } else {
        hide_ghost(point);
        set_cursor_by_id(kPickupCursor, 0);
      }
      return;
    case kBrushResize:
      hide_ghost(point);
      set_cursor_by_id(kCrossCursor, 0);
      return;
    default:
      return;  // the clone reference points' display and cursor, above
  }
}

void CBrushTool::Activate(int16_t) {
  restore_category_before_cloner();
  if (current_brush_variant.clone_sample) {
    enable_bound_controls(false, kCurrentColorControl, false);
    enable_bound_controls(false, kBackgroundColorControl, false);
    set_bound_controls_bool(kUseCloneColorControl, true, false);
  }
}

void CBrushTool::Deactivate(int16_t) {
  HideCloneMarkers();
  if (BrslEditArea* area = current_edit_area()) {
    erase_polyline_marker(area);
    HideFeedback(area, true);
  }
  // Done without asking what Activate did, because the variant may have changed in between.
  enable_bound_controls(true, kCurrentColorControl, false);
  enable_bound_controls(true, kBackgroundColorControl, false);
  set_bound_controls_bool(kUseCloneColorControl, false, false);
}

void CBrushTool::HideFeedback(BrslEditArea* view, bool leaving) {
  if (!view || view != current_edit_area()) return;
  CBrushGhost* ghost = view->GetBrushGhost();
  if (!ghost) return;
  ghost->Erase();
  if (leaving && brush_ghost_preferences().enhanced) ghost->state = 0;
}

void CBrushTool::DocumentChanged() {
  if (BrslEditArea* area = current_edit_area()) erase_polyline_marker(area);
  // The polyline's points are coordinates in the document being left, so it is not continued in
  // the next.
  brush_stroke_state.polyline_active = 0;
}

bool CBrushTool::EnterKey() {
  BrushStrokeState& s = brush_stroke_state;
  BrslEditArea* area = current_edit_area();
  if (!s.straight_line_mode || !s.polyline_active || !area) return false;
  erase_polyline_marker(area);
  // Has to precede FinishStroke, which takes the polyline's start as the end point only when this
  // is 0.
  s.polyline_active = 0;
  DocMousePoint front(nullptr);
  FinishStroke(front);
  return true;
}

void CBrushTool::EndStroke() {
  BrushStrokeState& s = brush_stroke_state;
  Layers::Instance().refreshSuspended = false;
  tracking_flag = 0;
  s.stroke_active = 0;
  // With no paint canvas there is no stroke to finish, but the flags above are cleared either way.
  if (!paint_canvas) return;
  StrokePointFilter::instance().reset();
  DocMousePoint front(nullptr);
  if (front.usable()) FinishStroke(front);
}

}  // namespace Vantyr::Brisal::Tools
