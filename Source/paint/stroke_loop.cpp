/*
 * Turns pen points into calls of the dab engine and carries what the dabs report on to the layer,
 * the canvas and the screen. A stroke runs from stroke_first_point through stroke_next_point to
 * finish_stroke: an ordinary brush paints at each point, while a multi-stroke brush stores its
 * points behind a line preview and finish_stroke replays them once per jittered copy. Dab reports
 * enter at report_dab_rect, which gathers a pending rectangle for update_screen to flush. The
 * state lives in globals shared by live strokes and replays, so one stroke runs at a time.
 */
#include "paint/stroke_loop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/frame/shutdown.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/text_conversions.h"
#include "app/values/random_numbers.h"
#include "brush_variant_record.h"
#include "brushes/method_categories.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_table.h"
#include "dabworks.h"
#include "direzazida.h"
#include "document/compositing/redraw.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/liquid_ink_layer.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/paint_target.h"
#include "paint/stroke_records.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "TbxEventRecord.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "tools/event_modifiers.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

// While a stroke is captured its points are absolute 16.16 positions in the paint target's
// coordinates; store_stroke_geometry then makes them relative to the stroke's centre. Code that
// reads them has to know which of the two holds.
StoredStroke stored_stroke;
StrokeState stroke_state;
StrokeParams stroke_params{};
uint8_t stroking_path = 0;
uint8_t stroke_undo_held = 0;
StructuredCloneParams nozzle_params{};

namespace {

// The high bit of the Win32 result means that the key is down now, so a pressed key reads as a
// negative number, which is what check_abort_keys tests for.
int16_t async_key_state(int virtual_key) { return GetAsyncKeyState(virtual_key); }

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int16_t kWatercolourDabFirst = 19;
constexpr int16_t kWatercolourDabLast = 23;

bool target_is_layer() { return paint_target && paint_target != static_cast<picture*>(paint_canvas); }

// The flag, not the rectangle, says whether anything has been gathered, so stale coordinates never
// enter a union. In the order top, left, bottom, right, {10, 10, 20, 20} joined with {5, 15, 12,
// 30} gives {5, 10, 20, 30}.
void unite_into(ShortRect& into, uint8_t& empty, const ShortRect& r) {
  if (empty) {
    into = r;
    empty = 0;
    return;
  }
  into.top = std::min(into.top, r.top);
  into.left = std::min(into.left, r.left);
  into.bottom = std::max(into.bottom, r.bottom);
  into.right = std::max(into.right, r.right);
}

// The second byte of the legacy preference record holds the painting switches.
uint8_t preference_byte1() { return preference_record().level; }

bool clone_marker_preference() { return (preference_byte1() & kPrefCloneMarker) != 0; }

bool watercolour_brush() {
  const BrushVariantRecord& b = current_brush_variant;
  return b.wet || (b.dab_type >= kWatercolourDabFirst && b.dab_type <= kWatercolourDabLast);
}

// With no query installed the answer is no. Question 1 asks whether the engine varies colours in
// HLS form, question 2 whether the brush varies its colour at all.
bool colour_question(int16_t question) {
  ColourVariationQuery q = brush_host_globals.colour_variation_query;
  return q && q(question);
}

uint32_t now_ticks() { return tbx_ticks_since_start(); }

// The clone colour: the mean of the clone source's pixels over the clone-colour sampling size
// around the mapped point, as they show with their wet paint when the source has some.
uint32_t sample_clone_colour(const EnginePoint& at) {
  picture* source = clone_source;
  IPictureDatabase* db = source ? source->plane_database(plane_colour) : nullptr;
  if (!db || source->width <= 0 || source->height <= 0) return 0;
  IPictureDatabase* wet_db = source->wet_layer ? source->plane_database(DirezazIda::kWetPlane) : nullptr;
  const int32_t fringe = static_cast<int32_t>(std::lround(current_brush_variant.wet_fringe * 65536.0));
  // The sampling size is 16.16 and is rounded to whole pixels, with one pixel as the least: 2.5
  // becomes 3.
  const int32_t size = std::max<int32_t>(1, (brush_host_globals.clone_sample_size + 0x8000) >> 16);
  // Near the left or top edge the square slides inward and keeps its size; at the right or bottom
  // it is cut off. With size 5 and width 100, a point at column 1 reads columns 0 to 4, and one at
  // column 99 reads 97 to 99.
  const int32_t left = std::clamp<int32_t>(at.h - size / 2, 0, source->width - 1);
  const int32_t top = std::clamp<int32_t>(at.v - size / 2, 0, source->height - 1);
  const int32_t right = std::clamp<int32_t>(left + size, left + 1, source->width);
  const int32_t bottom = std::clamp<int32_t>(top + size, top + 1, source->height);
  const int32_t count = right - left;
  uint64_t sum[3] = {0, 0, 0};
  std::vector<uint32_t> row(static_cast<size_t>(count)), wet(static_cast<size_t>(count));
  for (int32_t y = top; y < bottom; ++y) {
    db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(count), row.data());
    if (wet_db) {
      wet_db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(count), wet.data());
      if (source->is_canvas)
        DirezazIda::ApplyWetPaint(row.data(), wet.data(), count, fringe);
      else
        DirezazIda::ApplyWetPaintLayer(row.data(), wet.data(), count, fringe);
    }
    for (uint32_t px : row) {
      sum[0] += (px >> 16) & 0xFF;
      sum[1] += (px >> 8) & 0xFF;
      sum[2] += px & 0xFF;
    }
  }
  // The clamps above leave at least one pixel in each direction, so the divisor is never 0. The
  // means are truncated and the top byte of the result stays 0.
  const uint64_t n = static_cast<uint64_t>(count) * static_cast<uint64_t>(bottom - top);
  return static_cast<uint32_t>(((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n));
}

// The HLS form is worked out only when both questions are answered yes: render_multi_stroke takes
// it as its base on question 1, and varied_colour ignores that base unless question 2 holds as
// well.
void keep_clone_colour(uint32_t colour) {
  stroke_state.clone_colour[0] = stroke_state.clone_colour[1] = colour;
  if (colour_question(1) && colour_question(2)) stroke_state.clone_colour_hls = rgb_to_hls(colour);
}

// Tool 27 samples the canvas it paints; every point call puts the user's clone source back after.
class CloneSourceSwap {
 public:
  CloneSourceSwap() : saved_(clone_source) {
    if (current_tool_id() == Vantyr::Brisal::Tools::kRubberStampTool && current_canvas) clone_source = current_canvas;
  }
  // Restoring in the destructor covers the early returns of the point calls too. Whatever the call
  // itself assigned to clone_source is lost here.
  ~CloneSourceSwap() { clone_source = saved_; }
  CloneSourceSwap(const CloneSourceSwap&) = delete;
  CloneSourceSwap& operator=(const CloneSourceSwap&) = delete;

 private:
  picture* saved_;
};

// The parameter record of one point call. A live stroke is never moved by what a replay left.
StrokeParams params_for_call() {
  StrokeParams p = stroke_params;
  if (!brush_host_globals.replaying_stored_stroke) {
    p.stroke_offset_h = p.stroke_offset_v = 0;
    p.stroke_jitter_h = p.stroke_jitter_v = 0;
  }
  // The record is rebuilt for each point, but it carries the address of the shared direction, so
  // the same value serves from one point to the next.
  p.stroke_direction = &brush_host_globals.stroke_direction;
  p.playback_stroke_on = stroke_state.playback_stroke_on;
  p.replaying_stored_stroke = brush_host_globals.replaying_stored_stroke;
  p.stroking_path = stroking_path;
  return p;
}

void update_screen();

// One point call of the engine; the step of the wet paint that fell due while it painted runs
// after its last dab, a fraction of a tick late at most.
void call_point(void (*point)(BrushSavePnt*, StrokeParams&, StructuredCloneParams&, bool), BrushSavePnt* p) {
  StrokeParams params = params_for_call();
  StructuredCloneParams clone = nozzle_params;
  StrokeState& st = stroke_state;
  st.painting_point = 1;
  point(p, params, clone, option_key_down());
  // Cleared before the update below: while it is set, update_screen puts the wet step off again
  // instead of running it.
  st.painting_point = 0;
  if (!st.wet_step_due) return;
  st.wet_step_due = 0;
  update_screen();
}

void call_first_point(BrushSavePnt* p) { call_point(stroke_engine().first_point, p); }
void call_next_point(BrushSavePnt* p) { call_point(stroke_engine().next_point, p); }

// Puts back the saved floating-point control word before points are painted, so that the engine's
// arithmetic does not depend on what ran in between.
void reload_fpu() { set_fpu_control_word(saved_fpu_control_word()); }

// The line preview of a deferred stroke, drawn with the current pen into the front edit area's
// window.
void draw_preview_line(BrslEditArea& area, int16_t from_h, int16_t from_v, int16_t to_h, int16_t to_v) {
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area.GetToolboxWindow()->port);
  tbx_move_pen_to(from_h, from_v);
  tbx_draw_line_to(to_h, to_v);
  tbx_set_current_port(saved);
}

void extend_preview(const BrushSavePnt& p_target, bool start) {
  BrslEditArea* area = current_edit_area();
  if (script_playback_flag || !area || !area->GetToolboxWindow()) return;
  // Stored positions are relative to the paint target, whereas the edit area converts from
  // document pixels, so the target's origin is added back first.
  const int32_t h = (p_target.h >> 16) + paint_target_origin_h();
  const int32_t v = (p_target.v >> 16) + paint_target_origin_v();
  const ShortPoint w = area->DocPointToWindow(ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)});
  // A point outside the view leaves the pen where it was, so the next visible point is joined by a
  // straight line to the last one drawn.
  if (!tbx_point_in_rect(w, &area->ViewRect())) return;
  const int16_t wh = w.h, wv = w.v;
  int16_t& pen_h = stroke_state.preview_pen_h;
  int16_t& pen_v = stroke_state.preview_pen_v;
  if (start) {
    // A line from the point to itself makes the start of the stroke visible before the pen has
    // moved.
    draw_preview_line(*area, wh, wv, wh, wv);
    stroke_state.preview_bounds = ShortRect{wv, wh, wv, wh};
  } else {
    draw_preview_line(*area, pen_h, pen_v, wh, wv);
    ShortRect& b = stroke_state.preview_bounds;
    b.top = std::min(b.top, wv);
    b.left = std::min(b.left, wh);
    b.bottom = std::max(b.bottom, wv);
    b.right = std::max(b.right, wh);
  }
  pen_h = wh;
  pen_v = wv;
}

// The update that ends a dab report: the layer's own state first, then the screen.
void update_screen() {
  // A dab's report can land here in the middle of a step, while the engine still holds the
  // zoomed-out copies of the tiles the step painted.
  hand_back_painted_tiles();
  picture* target = paint_target;
  StrokeState& st = stroke_state;
  water_color_layer* watercolour = as_water_color_layer(target);
  if (watercolour && !watercolour->rect_empty) {
    // A delayed brush leaves the step to the idle time; the new paint shows at once either way.
    watercolour->delayed_diffuse = current_brush_variant.delayed_diffuse;
    if (current_brush_variant.delayed_diffuse) {
      watercolour->last_paint_time = now_ticks();
      // Marked as taken, so that a later update without new wet paint does not restart the delay.
      watercolour->rect_empty = 1;
    } else if (st.painting_point) {
      // A recording writes the step after the whole point, and a replay runs it there.
      st.wet_step_due = 1;
    } else {
      ShortRect ran;
      // The step may change pixels beyond the dabs, so the rectangle it reports joins the pending
      // one before that is composited and redrawn.
      advance_wet_paint(watercolour, ran);
      unite_into(st.pending_rect, st.pending_empty, ran);
    }
    if (!st.pending_empty) watercolour->composite_rect(&st.pending_rect, true);
  } else if (watercolour && current_brush_variant.dab_type == brush::kDabEraser) {
    // The eraser clears the pixels, but the layer's paint is its pigment and water.
    if (!st.pending_empty) watercolour->lift_erased_paint(st.pending_rect);
  } else if (liquid_ink_layer* ink = as_liquid_ink_layer(target)) {
    if (!st.pending_empty) render_liquid_ink_layer(ink, &st.pending_rect);
  }
  if (st.pending_empty) return;
  // A stroke on a mask leaves the layer's pixels as they were, and so their bounds. Its rectangle
  // is the mask's: taken as the layer's it would stretch the bounds past the pixels, and the next
  // fit of the layer mask to them would rebuild the mask while undo records still hold its tiles
  // where they were.
  if (target_is_layer() && !stroke_paints_mask()) {
    // The layer's bounds are kept in its own coordinates here, clamped to its size.
    ShortRect local = st.pending_rect;
    local.top = std::max<int16_t>(local.top, 0);
    local.left = std::max<int16_t>(local.left, 0);
    local.bottom = std::min(local.bottom, target->height);
    local.right = std::min(local.right, target->width);
    if (local.right > local.left && local.bottom > local.top) {
      const ShortRect in_canvas = tbx_moved_rect(local, target->origin_h, target->origin_v);
      // Bounds without width count as empty and are replaced by the stroke's rectangle; a union
      // with them would stretch the layer's bounds to wherever the empty rectangle happened to
      // lie.
      uint8_t bounds_empty = (target->bounds.right <= target->bounds.left) ? 1 : 0;
      unite_into(target->bounds, bounds_empty, in_canvas);
    }
    // Grown here, the bounds never shrink when the dabs erase: the idle time fits them again.
    mark_layer_bounds_stale(target);
    target->changed = 1;
  }
  // The pending rectangle is in the target's coordinates, while compositing and redrawing work in
  // the canvas's.
  const ShortRect copy = tbx_moved_rect(st.pending_rect, paint_target_origin_h(), paint_target_origin_v());
  if (paint_canvas) {
    update_canvas_rect(paint_canvas, target_is_layer() ? target : nullptr, &copy, false, true);
    redraw_canvas_rect(paint_canvas, &copy, nullptr);
    // Changed pixels make a changed document: closing it asks to save them.
    set_document_changed(paint_canvas->document_changed, true);
  }
  // stroke_first is the empty flag of stroke_rect, which grows only here. Code that needs the
  // whole stroke's rectangle must therefore flush the pending one first.
  unite_into(st.stroke_rect, st.stroke_first, st.pending_rect);
  st.pending_empty = 1;
  brush_host_globals.last_update_ticks = now_ticks();
  st.dabs_since_update = 0;
}

// Shifts the points and their bounding box together but leaves the centre and first-point fields
// alone, so a second call with the negated offsets restores the exact earlier state.
void move_stored_positions(int32_t dh, int32_t dv) {
  for (int16_t i = 0; i < stored_stroke.count; ++i) {
    stored_stroke.points[i].h += dh;
    stored_stroke.points[i].v += dv;
  }
  stored_stroke.bounds_left += dh;
  stored_stroke.bounds_right += dh;
  stored_stroke.bounds_top += dv;
  stored_stroke.bounds_bottom += dv;
}

// The stored stroke's bounding box and centre; positions become relative to the centre.
void store_stroke_geometry() {
  StoredStroke& s = stored_stroke;
  if (s.count <= 0) return;
  int32_t min_h = s.points[0].h, max_h = min_h, min_v = s.points[0].v, max_v = min_v;
  for (int16_t i = 1; i < s.count; ++i) {
    min_h = std::min(min_h, s.points[i].h);
    max_h = std::max(max_h, s.points[i].h);
    min_v = std::min(min_v, s.points[i].v);
    max_v = std::max(max_v, s.points[i].v);
  }
  // The sum is taken in 64 bits: two positions at pixel 30000 are about 1.97 billion each in
  // 16.16, and together they would overflow 32 bits.
  const auto mean = [](int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
  };
  s.centre_h = mean(min_h, max_h);
  s.centre_v = mean(min_v, max_v);
  s.first_h = s.points[0].h;
  s.first_v = s.points[0].v;
  for (int16_t i = 0; i < s.count; ++i) {
    s.points[i].h -= s.centre_h;
    s.points[i].v -= s.centre_v;
  }
  // A stroke that spans pixels 10 to 30 and starts at 10 gets centre 20, bounds -10 to 10 and a
  // first-to-centre distance of 10.
  s.bounds_left = min_h - s.centre_h;
  s.bounds_right = max_h - s.centre_h;
  s.bounds_top = min_v - s.centre_v;
  s.bounds_bottom = max_v - s.centre_v;
  // Adding this distance to the centred points brings the first one to zero, which is how
  // play_stored_stroke_at starts a stroke exactly on a given position.
  s.first_to_centre_h = s.centre_h - s.first_h;
  s.first_to_centre_v = s.centre_v - s.first_v;
}

void warn_when_outside_selection() {
  picture* target = paint_target;
  if (!target || script_playback_flag) return;
  if (!selection_from_unedited_friskets(target)) return;
  if (!(preference_byte1() & kPrefWarnOutsideSelection)) return;
  if (is_mask_method(current_brush_variant.pen_type)) return;
  const ShortRect& d = stroke_state.dab_rect;
  const ShortRect& m = target->mask_bounds;
  // Both rectangles are in the target's coordinates. The stroke counts as outside only when it
  // misses the mask bounds by more than the slack on some side, and a stroke without dabs does not
  // count.
  const bool outside = !stroke_state.dab_empty &&
                       (d.right < m.left - kOutsideSelectionSlack || d.left > m.right + kOutsideSelectionSlack ||
                        d.bottom < m.top - kOutsideSelectionSlack || d.top > m.bottom + kOutsideSelectionSlack);
  const bool no_frisket = !canvas_has_active_frisket(paint_canvas);
  if (!no_frisket && !outside) return;
  // The pen may still hold the mouse capture from the stroke; it is given up so that the alert can
  // receive the mouse.
  if (GetCapture()) ReleaseCapture();
  show_alert_style2(kAlertPaintOutsideSelection);
}

// A stroke that painted the selection mask brings the target's selection bounds up to date.
void update_selection_bounds() {
  const BrushVariantRecord& b = current_brush_variant;
  if (get_method_category() != kMethodCategorySelection) return;
  if (!(b.clone_flags & kCloneFlagSelectionBounds)) return;
  picture* target = paint_target;
  if (!target) return;
  bool draw_mode = false;
  if (!target_is_layer()) {
    if (!list_head_empty(target->frisket_list)) clear_picture_friskets(target);
    // Only the low 24 bits are compared, so a white with any top byte still counts as white.
    const bool white = (brush_host_globals.painting_colour[0] & kWhite) == kWhite;
    if ((b.clone_sample || !white) && !stroke_state.stroke_first) rebuild_marquee_outline(&stroke_state.stroke_rect);
  } else {
    if (current_canvas && !stroke_state.stroke_first)
      update_canvas_area(current_canvas, tbx_moved_rect(stroke_state.stroke_rect, target->origin_h, target->origin_v));
    mark_selection_edited(target);
    if (!list_head_empty(target->frisket_list)) {
      clear_picture_friskets(target);
      target->mask_bounds = ShortRect{0, 0, target->height, target->width};
    } else if (!stroke_state.stroke_first) {
      target->mask_bounds = stroke_state.stroke_rect;
    }
    draw_mode = true;
  }
  // The stroke's rectangle may reach past the picture, so the bounds are cut to its size before
  // the draw mode is synchronised with them.
  ShortRect& m = target->mask_bounds;
  m.top = std::max<int16_t>(m.top, 0);
  m.left = std::max<int16_t>(m.left, 0);
  m.bottom = std::min(m.bottom, target->height);
  m.right = std::min(m.right, target->width);
  sync_draw_mode_with_selection(draw_mode ? 1 : 0);
}

// What a mask method painted is the selection in force at pen-up, outlined by the marquee and
// keeping later paint inside it (an inside or outside choice the artist made stays), or no
// selection once the stroke painted the last of it away.
void put_painted_mask_in_force() {
  canvas* c = paint_canvas;
  if (!c || c != current_canvas || !stroke_paints_canvas_selection() || stroke_state.dab_empty) return;
  // The reported rectangle is already in canvas coordinates, so it can be cut to the canvas
  // directly. Paint that fell wholly outside changes no selection.
  ShortRect painted = tbx_sect_rect(stroke_reported_rect(), ShortRect{0, 0, c->height, c->width});
  if (tbx_rect_is_empty(&painted)) return;
  // The mask already holds the friskets rasterised and any rectangle is left behind by the paint:
  // the selection is the mask alone now.
  if (!list_head_empty(c->frisket_list)) clear_picture_friskets(c);
  c->has_sel_rect = 0;
  rebuild_marquee_outline(&painted);
  CanvasSelectionState& s = c->selection_state;
  // An outline of no length means that nothing is selected any more, so the mask flag goes off and
  // the draw mode may be dropped; the marquee is not shown.
  if (selection_outline_length(c) == 0) {
    s.mask_selection = 0;
    drop_draw_mode_if_no_selection(c);
    return;
  }
  s.mask_selection = 1;
  s.pixel_mask = 1;
  c->selection_active = 1;
  show_marquee(c, true);
  if (selection_draw_mode() == 0) apply_draw_mode(c, 2);
}

void update_menus() {
  update_menu_state();
}

}  // namespace

// A variable rather than a direct call, so that another source of key states can take its place.
// check_abort_keys reads the keyboard solely through it.
KeyStateProbe stroke_key_state = async_key_state;

// Binds the dab engine's functions to the table through which this loop calls them. Replacing an
// entry redirects live strokes and replays alike.
StrokeEngine dabworks_stroke_engine() {
  StrokeEngine e{};
  e.first_point = Dabworks_brush_first_point;
  e.next_point = Dabworks_brush_next_point;
  e.draw_end = Dabworks_brush_draw_end;
  e.well_init = well_init;
  e.use_pixel_well = use_pixel_well;
  e.use_pixel_well_depth = use_pixel_well_depth;
  e.pixel_well_init = pixel_well_init;
  e.pixel_well_depth_init = pixel_well_depth_init;
  e.map_clone_point = map_clone_point;
  e.map_clone_short_short = map_clone_short_short;
  e.test_brush_buffers_allocated = test_brush_buffers_allocated;
  e.set_pen_type = set_pen_type;
  return e;
}

// The table is built on the first call and handed out by reference, so a changed entry stays in
// force for later calls.
StrokeEngine& stroke_engine() {
  static StrokeEngine engine = dabworks_stroke_engine();
  return engine;
}

bool option_key_down() {
  return (event_modifiers() & kTbxOptionKey) != 0;
}

bool brush_samples_clone_source() { return current_brush_variant.clone_sample != 0; }

// An existing buffer is kept together with the stroke in it, which makes repeated calls cheap and
// harmless to a recorded stroke. The count is reset only when a new block is made.
bool alloc_stored_stroke() {
  if (stored_stroke.points) return true;
  TbxPtr block = tbx_alloc_block(kStoredStrokeCapacity * static_cast<int32_t>(sizeof(BrushSavePnt)));
  if (!block) return false;
  stored_stroke.points = reinterpret_cast<BrushSavePnt*>(block);
  stored_stroke.count = 0;
  return true;
}

// The order matters: the stroke records are registered only once there is a buffer for the points.
bool init_stroke_capture() { return alloc_stored_stroke() && register_stroke_records(); }

void set_clone_source_from(picture** source) { clone_source = source ? *source : nullptr; }

// Must run before the first point of each stroke or replay. It empties the gathered rectangles
// through their flags and clears an earlier abort, which would otherwise stop stroke_next_point
// and engine_next_point at once. A layer is marked as being painted until finish_stroke clears the
// mark.
void reset_stroke_update_state() {
  StrokeState& st = stroke_state;
  st.dabs_since_update = 0;
  st.pending_empty = 1;
  st.stroke_first = 1;
  if (target_is_layer()) paint_target->being_painted = 1;
  brush_host_globals.last_update_ticks = now_ticks();
  st.dab_empty = 1;
  reload_fpu();
  st.stroke_aborted = 0;
}

void init_stroke_wells(BrushSavePnt* p) {
  StrokeEngine& e = stroke_engine();
  brush_host_globals.well_result =
      e.well_init(p, brush_host_globals.painting_colour[0], brush_samples_clone_source(), false);
  // Adding half a pixel before the shift rounds to the nearest pixel: 10.25 gives 10 and 10.5
  // gives 11. The point holds v before h.
  const EnginePoint point{static_cast<int16_t>((p->v + 0x8000) >> 16), static_cast<int16_t>((p->h + 0x8000) >> 16)};
  if (e.use_pixel_well()) e.pixel_well_init(point);
  if (e.use_pixel_well_depth()) e.pixel_well_depth_init(point);
}

// Lends a live point the pen data of the stored stroke while keeping its own position. The result
// is either p or the caller's copy, so the copy has to outlive the engine call. During a replay p
// passes through unchanged, since the stored points already carry their own data.
BrushSavePnt* substitute_stroke_data(BrushSavePnt* p, BrushSavePnt* copy, bool first) {
  StoredStroke& s = stored_stroke;
  if (s.count <= 0 || !s.points || brush_host_globals.replaying_stored_stroke || !stroke_state.use_stroke_data)
    return p;
  if (first) s.replay_index = 0;
  *copy = *p;
  if (s.replay_index < s.count) {
    const BrushSavePnt& from = s.points[s.replay_index++];
    copy->pressure = from.pressure;
    copy->tilt = from.tilt;
    copy->bearing = from.bearing;
    copy->wheel = from.wheel;
    copy->rotation = from.rotation;
  } else {
    // A live stroke longer than the stored one goes on with pressure 0 and the last stored tilt,
    // bearing, wheel and rotation: after three stored points, the fourth live point is the first
    // to arrive without pressure.
    const BrushSavePnt& last = s.points[s.count - 1];
    copy->pressure = 0;
    copy->tilt = last.tilt;
    copy->bearing = last.bearing;
    copy->wheel = last.wheel;
    copy->rotation = last.rotation;
  }
  return copy;
}

// Escape, or Control together with the full stop, ends the stroke. The flag set here makes later
// live points return before they paint, and it lasts until reset_stroke_update_state.
bool check_abort_keys() {
  const bool escape = stroke_key_state(kAbortKeyEscape) < 0;
  const bool control_stop = stroke_key_state(kAbortKeyControl) < 0 && stroke_key_state(kAbortKeyFullStop) < 0;
  if (!escape && !control_stop) return false;
  stroke_state.stroke_aborted = 1;
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->EndStroke();
  return true;
}

void stroke_first_point(BrushSavePnt* p) {
  if (!p) return;
  CloneSourceSwap swap;
  if (!set_paint_target()) return;
  StrokeState& st = stroke_state;
  // The caller's point is changed in place from canvas to target coordinates, so a caller must not
  // pass the same converted point twice. Multiplying, unlike shifting left, is also well defined
  // for negative origins.
  const int32_t oh = paint_target_origin_h() * 65536, ov = paint_target_origin_v() * 65536;
  p->h -= oh;
  p->v -= ov;

  // Recording comes before the branches below, so a stroke that is merely stored for later is
  // recorded like one painted at once.
  begin_recorded_stroke();
  append_recorded_point(p);

  if (current_brush_variant.stroke_type == brush::kStrokeMulti) {
    if (brush_samples_clone_source()) {
      if (!clone_source) return;
      EnginePoint at{static_cast<int16_t>(p->v >> 16), static_cast<int16_t>(p->h >> 16)};
      // The clone mapping works from canvas positions, so the layer origin subtracted above is
      // added back here.
      if (target_is_layer()) {
        at.h = static_cast<int16_t>(at.h + paint_target_origin_h());
        at.v = static_cast<int16_t>(at.v + paint_target_origin_v());
      }
      EnginePoint source{};
      stroke_engine().map_clone_point(&at, &source);
      // The colour is sampled once, at the start of the stroke; the copies painted at pen-up all
      // begin from it.
      keep_clone_colour(sample_clone_colour(source));
    }
    extend_preview(*p, true);
    st.store_points = 1;
    st.defer_painting = 1;
  } else {
    st.live_redraw = 1;
    // An ordinary stroke is painted live and is stored as well only when recording was armed
    // beforehand.
    st.store_points = st.record_stroke_armed;
    st.defer_painting = 0;
    if (brush_samples_clone_source() && !clone_source) return;
    init_stroke_wells(p);
  }
  if (clone_marker_preference()) forget_clone_source_marker();
  // If the buffer cannot be had, an ordinary stroke still paints; it just is not stored.
  if (st.store_points && alloc_stored_stroke()) {
    stored_stroke.points[0] = *p;
    stored_stroke.count = 1;
  }
  if (st.store_points && st.defer_painting) return;

  // Cleared before the engine is called, so that params_for_call drops the offsets a replay left
  // and substitute_stroke_data may act.
  brush_host_globals.replaying_stored_stroke = 0;
  reset_stroke_update_state();
  BrushSavePnt copy;
  call_first_point(substitute_stroke_data(p, &copy, true));
}

void stroke_next_point(BrushSavePnt* p) {
  if (!p) return;
  CloneSourceSwap swap;
  if (!paint_canvas) return;
  StrokeState& st = stroke_state;
  p->h -= paint_target_origin_h() * 65536;
  p->v -= paint_target_origin_v() * 65536;
  append_recorded_point(p);
  if (st.store_points) {
    // Once the buffer is full, further points are left out of the stored stroke, while a live
    // stroke keeps painting them.
    if (stored_stroke.points && stored_stroke.count < kStoredStrokeCapacity)
      stored_stroke.points[stored_stroke.count++] = *p;
    if (st.defer_painting) {
      extend_preview(*p, false);
      if (clone_marker_preference() && brush_samples_clone_source()) {
        // The marker follows the pen in canvas coordinates even though nothing is painted yet.
        const EnginePoint at{static_cast<int16_t>((p->v >> 16) + paint_target_origin_v()),
                             static_cast<int16_t>((p->h >> 16) + paint_target_origin_h())};
        EnginePoint source{};
        stroke_engine().map_clone_point(&at, &source);
        show_clone_source_marker(source.h, source.v);
      }
      return;
    }
  }
  reload_fpu();
  if (st.stroke_aborted) return;
  if (check_abort_keys()) return;
  BrushSavePnt copy;
  call_next_point(substitute_stroke_data(p, &copy, false));
}

// The live path of stroke_first_point without its preparation: the target must already be set and
// p must be in its coordinates, and nothing is recorded or stored.
void engine_first_point(BrushSavePnt* p) {
  if (!p) return;
  CloneSourceSwap swap;
  stroke_state.live_redraw = 1;
  if (brush_samples_clone_source() && !clone_source) return;
  init_stroke_wells(p);
  brush_host_globals.replaying_stored_stroke = 0;
  reset_stroke_update_state();
  BrushSavePnt copy;
  call_first_point(substitute_stroke_data(p, &copy, true));
}

// With check_keys false the keyboard is not read, but an abort noted earlier still stops the
// point.
void engine_next_point(BrushSavePnt* p, bool check_keys) {
  if (!p) return;
  CloneSourceSwap swap;
  reload_fpu();
  if (stroke_state.stroke_aborted) return;
  if (check_keys && check_abort_keys()) return;
  BrushSavePnt copy;
  call_next_point(substitute_stroke_data(p, &copy, false));
}

// Dab rectangles arrive in the paint target's coordinates.
void report_dab_rect(const Rect* rect, int32_t, bool force) {
  if (!rect) return;
  StrokeState& st = stroke_state;
  const ShortRect r{rect->top, rect->left, rect->bottom, rect->right};
  if (watercolour_brush())
    if (water_color_layer* watercolour = as_water_color_layer(paint_target)) watercolour->grow_wet_rect(r);
  // dab_rect keeps growing over the whole stroke, whereas pending_rect covers just what the screen
  // has not shown yet.
  unite_into(st.dab_rect, st.dab_empty, r);
  unite_into(st.pending_rect, st.pending_empty, r);
  // With live redraw off the rectangles are still gathered, and the caller flushes them later.
  if (!st.live_redraw) return;
  ++st.dabs_since_update;
  // The screen follows the stroke at most once a tick; a forced report updates at once.
  if (!force && now_ticks() - brush_host_globals.last_update_ticks <= 1) return;
  // After an update at tick 100, an unforced report at 101 has returned above and one at 102 gets
  // here. The unsigned difference stays right when the counter wraps.
  update_screen();
}

void perform_pending_update() {
  if (!stroke_state.pending_empty) update_screen();
}

// Uses stroke_rect as the area to work on, so callers run perform_pending_update first; dabs still
// pending would be missing from it.
void apply_wet_paint_effects() {
  picture* target = paint_target;
  if (!target || !target->wet_layer || !target->wet_layer->effects_pending) return;
  DirezazIda& wet = *target->wet_layer;
  StrokeState& st = stroke_state;
  const ShortRect& s = st.stroke_rect;
  const Rect r{s.top, s.left, s.bottom, s.right};
  // Read before the effects run, because they can change the wet area and its old extent has to be
  // redrawn too.
  const Rect before = wet.GetWetRect();
  wet.ApplyEffects(target, paint_canvas, r, true, true, layer_preserve_transparency != 0);
  // The spreading changes how the paint shows all over its wet area, and the brush's diffusion
  // carries it past the stroke: the screen, and a layer's bounds, take in what was wet before and
  // what is wet now.
  for (const Rect& w : {before, wet.GetWetRect()})
    if (w.right > w.left && w.bottom > w.top) unite_into(st.pending_rect, st.pending_empty, ShortRect{w.top, w.left, w.bottom, w.right});
  perform_pending_update();
}

void flush_stroke_redraw() {
  perform_pending_update();
  apply_wet_paint_effects();
}

ShortRect stroke_pending_rect() {
  // An inverted rectangle stands for nothing: a union by minimum and maximum leaves the other
  // rectangle as it was. It is returned unmoved, since adding an origin could overflow 16 bits.
  if (stroke_state.pending_empty) return ShortRect{32767, 32767, -32767, -32767};
  return tbx_moved_rect(stroke_state.pending_rect, paint_target_origin_h(), paint_target_origin_v());
}

ShortRect stroke_reported_rect() {
  if (stroke_state.dab_empty) return ShortRect{32767, 32767, -32767, -32767};
  return tbx_moved_rect(stroke_state.dab_rect, paint_target_origin_h(), paint_target_origin_v());
}

void reset_stroke_rects() {
  stroke_state.pending_empty = 1;
  stroke_state.dab_empty = 1;
}

void finish_stroke() {
  if (!paint_target) return;
  CloneSourceSwap swap;
  end_recorded_stroke();
  StrokeState& st = stroke_state;
  // The flags are copied and then cleared, so that the next stroke does not inherit them while the
  // end of this one can still tell how it was captured.
  const bool stored = st.store_points != 0;
  const bool deferred = st.defer_painting != 0;
  st.store_points = st.defer_painting = 0;
  if (clone_marker_preference()) hide_clone_source_marker();

  if (current_brush_variant.stroke_type == brush::kStrokeMulti) {
    // The captured points are still absolute here, so the copies are painted at offset 0 and
    // differ only by their jitter.
    render_multi_stroke(0, 0, true);
    BrslEditArea* area = current_edit_area();
    if (!script_playback_flag && area) {
      ShortRect b = st.preview_bounds;
      // The preview bounds include their last column and row but a rectangle excludes its right
      // and bottom, so one is added to each to erase the whole line.
      ++b.right;
      ++b.bottom;
      area->InvalidateArea(b);
    }
  } else {
    // The engine ends the stroke first, so that dabs it reports while doing so are part of the
    // flush that follows.
    stroke_engine().draw_end();
    perform_pending_update();
    apply_wet_paint_effects();
    warn_when_outside_selection();
  }
  update_selection_bounds();
  put_painted_mask_in_force();
  // Left until now because update_selection_bounds still reads the stroke's rectangle.
  st.stroke_first = 1;
  update_menus();
  if (stored) {
    // The points of a deferred stroke have served their purpose and are dropped. A recorded stroke
    // is centred for later replays, and recording is disarmed so that the next stroke does not
    // overwrite it.
    if (deferred) {
      stored_stroke.count = 0;
    } else {
      store_stroke_geometry();
      st.record_stroke_armed = 0;
    }
  }
  if (undo_tiles_not_saved > 0)
    error_alert(kErrorTilesNotSaved);
  // The compositor fits the layer's mask again once nothing paints into it.
  if (paint_target) paint_target->being_painted = 0;
  end_undo_checkpoint();
  update_menus();
  document_painted() = 1;
}

namespace {

// `colour`, or, when the brush varies its colour, the engine's variation of `base` (the colour
// itself, or its HLS form when the engine varies HLS colours), kept printable.
uint32_t varied_colour(uint32_t colour, uint32_t base, bool as_hls) {
  if (!colour_question(2) || !brush_host_globals.colour_variation) return colour;
  uint32_t value = base;
  // When the engine declines to vary the colour, the plain one is used as it stands.
  if (!brush_host_globals.colour_variation(3, nullptr, &value)) return colour;
  if (as_hls) value = hls_to_rgb(value);
  clamp_to_printable_color(&value);
  return value;
}

}  // namespace

uint32_t varied_paint_colour(uint32_t colour) {
  const bool as_hls = colour_question(1);
  return varied_colour(colour, as_hls ? rgb_to_hls(colour) : colour, as_hls);
}

void render_multi_stroke(int32_t base_h, int32_t base_v, bool busy_cursor) {
  if (busy_cursor) set_cursor_by_id(kBusyCursorId, 0);
  begin_stroke_undo(kStrokeStartOpcode);
  const uint8_t was_held = stroke_undo_held;
  stroke_undo_held = stroke_undo_open;
  const bool clone = brush_samples_clone_source();
  const bool as_hls = colour_question(1);
  const uint32_t primary = brush_host_globals.painting_colour[0];
  uint32_t base;
  // The base has to be in the form the engine varies, so the HLS or RGB version is chosen once for
  // all copies.
  if (as_hls)
    base = clone ? stroke_state.clone_colour_hls : brush_host_globals.primary_hls;
  else
    base = clone ? stroke_state.clone_colour[0] : primary;
  const int16_t copies = current_brush_variant.njitter;
  // Converts the jitter to 16.16 with rounding: 1.5 becomes 98304.
  const int32_t spread = static_cast<int32_t>(std::trunc(current_brush_variant.jitter * 65536.0 + 0.5));
  for (int16_t n = 0; n < copies; ++n) {
    const int32_t random = random16();
    // The random value is read as a 16.16 fraction of a full turn: 0x4000, a quarter, gives about
    // 1.57 radians.
    const int32_t angle = tbx_fixed_mul(random, kFixedTwoPi);
    const int32_t r = tbx_fixed_mul(random_centre_distance16(), spread);
    const uint32_t colour = varied_colour(clone ? stroke_state.clone_colour[0] : primary, base, as_hls);
    // The shift by 14 brings the cosine from 2.30 to 16.16, so that 1.0 goes from 0x40000000 to
    // 0x10000 before it scales the distance.
    const int32_t jh = tbx_fixed_mul(r, tbx_fixed_cos(angle) >> 14);
    const int32_t jv = tbx_fixed_mul(r, tbx_fixed_sin(angle) >> 14);
    // Keeps report_dab_rect from updating the screen while a copy is being painted.
    stroke_state.live_redraw = 0;
    replay_stored_stroke(base_h, base_v, jh, jv, colour, true, 1, 0);
  }
  stroke_undo_held = was_held;
  perform_pending_update();
  apply_wet_paint_effects();
  stroke_state.live_redraw = 1;
}

bool replay_stored_stroke(int32_t h, int32_t v, int32_t jitter_h, int32_t jitter_v, uint32_t colour,
                          bool check_keys, int16_t min_step, int16_t duration) {
  // These stay in the shared record after the replay. params_for_call passes them on only while
  // the replay flag is set, which keeps them away from live strokes.
  stroke_params.stroke_offset_h = h;
  stroke_params.stroke_offset_v = v;
  stroke_params.stroke_jitter_h = jitter_h;
  stroke_params.stroke_jitter_v = jitter_v;
  stroke_params.stroke_colour = static_cast<int32_t>(colour);
  StoredStroke& s = stored_stroke;
  const bool multi = current_brush_variant.stroke_type == brush::kStrokeMulti;
  // A multi-stroke copy needs no clone source here, because its clone colour was sampled
  // beforehand and arrives in `colour`.
  if (!multi && brush_samples_clone_source() && !clone_source) return false;
  if (s.count <= 0 || !s.points) return false;
  StrokeEngine& e = stroke_engine();
  init_stored_stroke_wells(colour, multi ? false : brush_samples_clone_source(), true, h, v);

  // Has to be set before the first engine call, and each exit below clears it again; left set, it
  // would make the next live points use this replay's offset.
  brush_host_globals.replaying_stored_stroke = 1;
  reset_stroke_update_state();
  call_first_point(&s.points[0]);
  const uint32_t start = now_ticks();
  bool cut_short = false, paint_last = true;
  if (s.count >= 3) {
    // The loop walks the inner points only, so a larger step still paints both ends: with 10
    // points and step 4 it paints 1 and 5, after point 0 and before point 9.
    int32_t i = 1, step = std::max<int16_t>(min_step, 1);
    while (i < s.count - 1) {
      if (check_keys && check_abort_keys()) {
        brush_host_globals.replaying_stored_stroke = 0;
        return false;
      }
      call_next_point(&s.points[i]);
      if (duration > 0) {
        const uint32_t elapsed = now_ticks() - start;
        // q counts whole durations and f is the share of the points reached. With 100 points,
        // duration 60 and steps of 1, at point 20 after 60 ticks q is 1 and f is 0.21, so the step
        // grows by 60 - 12 = 48 to 49.
        const uint32_t q = elapsed / static_cast<uint32_t>(duration);
        const double f = static_cast<double>(i + step) / s.count;
        if (q > f)
          step += static_cast<int32_t>(std::trunc(min_step * (static_cast<double>(elapsed) - std::floor(f * duration))));
        else if (step > min_step)
          --step;
        // Fewer than three steps' worth of points ends the replay early: 100 points against a step
        // of 49 is less than 147. The last point is then painted only if at least a tenth of the
        // stroke was reached, as at point 20 of 100.
        if (s.count < 3 * step) {
          cut_short = true;
          paint_last = 10 * i >= s.count;
          break;
        }
      }
      i += step;
    }
  }
  if (s.count >= 2 && paint_last) {
    if (check_keys && check_abort_keys()) {
      brush_host_globals.replaying_stored_stroke = 0;
      return false;
    }
    call_next_point(&s.points[s.count - 1]);
  }
  brush_host_globals.replaying_stored_stroke = 0;
  // Copies of a multi-stroke run with live redraw off and skip this; render_multi_stroke flushes
  // after them.
  if (stroke_state.playback_stroke_on && stroke_state.live_redraw) {
    e.draw_end();
    perform_pending_update();
    apply_wet_paint_effects();
  }
  // False therefore covers a replay that was refused, aborted or cut short by its duration.
  return !cut_short;
}

bool play_stored_stroke_at(EnginePoint p, bool from_start, bool check_keys, int16_t min_step,
                           int16_t duration) {
  if (!set_paint_target()) {
    error_alert(kErrorNoPaintTarget);
    return false;
  }
  // p is in canvas pixels; the replay wants a 16.16 offset in the target's coordinates.
  const int32_t h = (static_cast<int32_t>(p.h) - paint_target_origin_h()) * 65536;
  const int32_t v = (static_cast<int32_t>(p.v) - paint_target_origin_v()) * 65536;
  StoredStroke& s = stored_stroke;
  // Unless asked to start at the centre, the first point lies at p for this call.
  const int32_t dh = from_start ? 0 : s.first_to_centre_h, dv = from_start ? 0 : s.first_to_centre_v;
  // The shift is undone after painting, and no path between the two may return early, or the
  // stored stroke would stay displaced for later replays.
  if (dh || dv) move_stored_positions(dh, dv);
  bool ok = true;
  if (current_brush_variant.stroke_type != brush::kStrokeMulti) {
    stroke_state.live_redraw = 1;
    ok = replay_stored_stroke(h, v, 0, 0, brush_host_globals.painting_colour[0], check_keys, min_step, duration);
  } else {
    if (brush_samples_clone_source()) {
      if (!clone_source) {
        ok = false;
      } else {
        int16_t sh = 0, sv = 0;
        // p is still a canvas position, so unlike in stroke_first_point no origin has to be added
        // before the mapping.
        stroke_engine().map_clone_short_short(static_cast<int16_t>(p.h), static_cast<int16_t>(p.v), &sh, &sv);
        keep_clone_colour(sample_clone_colour(EnginePoint{sv, sh}));
      }
    }
    if (ok) render_multi_stroke(h, v, false);
  }
  if (dh || dv) move_stored_positions(-dh, -dv);
  // A replayed mask stroke ends as one painted by hand: what it painted is the selection in force.
  put_painted_mask_in_force();
  update_menus();
  return ok;
}

// Together with restore_stroke_replay_state this brackets a replay run from inside other work. It
// covers the offsets, colour and flags, but not the stored points or the gathered rectangles.
StrokeReplayState stroke_replay_state() {
  StrokeReplayState r;
  r.offset_h = stroke_params.stroke_offset_h;
  r.offset_v = stroke_params.stroke_offset_v;
  r.jitter_h = stroke_params.stroke_jitter_h;
  r.jitter_v = stroke_params.stroke_jitter_v;
  r.colour = stroke_params.stroke_colour;
  r.replaying = brush_host_globals.replaying_stored_stroke;
  r.live_redraw = stroke_state.live_redraw;
  return r;
}

void restore_stroke_replay_state(const StrokeReplayState& r) {
  stroke_params.stroke_offset_h = r.offset_h;
  stroke_params.stroke_offset_v = r.offset_v;
  stroke_params.stroke_jitter_h = r.jitter_h;
  stroke_params.stroke_jitter_v = r.jitter_v;
  stroke_params.stroke_colour = r.colour;
  brush_host_globals.replaying_stored_stroke = r.replaying;
  stroke_state.live_redraw = r.live_redraw;
}

// Switching on clears the offsets an earlier replay left and takes the current painting colour.
// Switching off changes just the live redraw and leaves the parameters alone.
void set_stroke_replay_mode(bool on) {
  if (on) {
    stroke_params.stroke_offset_h = stroke_params.stroke_offset_v = 0;
    stroke_params.stroke_jitter_h = stroke_params.stroke_jitter_v = 0;
    stroke_params.stroke_colour = static_cast<int32_t>(brush_host_globals.painting_colour[0]);
  }
  stroke_state.live_redraw = on ? 1 : 0;
}

void init_stored_stroke_wells(uint32_t colour, bool clone_sample, bool replay, int32_t h, int32_t v) {
  StoredStroke& s = stored_stroke;
  if (s.count <= 0 || !s.points) return;
  StrokeEngine& e = stroke_engine();
  brush_host_globals.well_result = e.well_init(s.points, colour, clone_sample, replay);
  // The first stored point is moved by the replay offset and rounded to a pixel, so that the pixel
  // wells fill from where the replay will paint; the jitter is not included.
  const EnginePoint at{static_cast<int16_t>((s.points[0].v + v + 0x8000) >> 16),
                       static_cast<int16_t>((s.points[0].h + h + 0x8000) >> 16)};
  if (e.use_pixel_well()) e.pixel_well_init(at);
  if (e.use_pixel_well_depth()) e.pixel_well_depth_init(at);
}

// Does not set the replay flag or prepare the wells; a caller stepping through points itself sees
// to both beforehand.
void replay_stroke_first_point(BrushSavePnt* p) {
  reset_stroke_update_state();
  call_first_point(p);
}

bool replay_stroke_next_point(BrushSavePnt* p, bool check_keys) {
  if (check_keys && check_abort_keys()) return false;
  call_next_point(p);
  return true;
}

// Replays the points from first up to but not including end, both clamped to the stored stroke; an
// empty range counts as complete. The wells and the replay parameters must have been set before.
bool replay_stored_stroke_points(int32_t first, int32_t end, bool check_keys) {
  StoredStroke& s = stored_stroke;
  first = std::max<int32_t>(first, 0);
  end = std::min<int32_t>(end, s.count);
  if (!s.points || first >= end) return true;
  // The earlier value is saved and put back, so a caller that is already replaying stays in that
  // state.
  const uint8_t saved = brush_host_globals.replaying_stored_stroke;
  brush_host_globals.replaying_stored_stroke = 1;
  replay_stroke_first_point(&s.points[first]);
  bool whole = true;
  for (int32_t i = first + 1; i < end && whole; ++i) whole = replay_stroke_next_point(&s.points[i], check_keys);
  brush_host_globals.replaying_stored_stroke = saved;
  // Runs after an abort as well, so that the points painted until then are finished and shown.
  stroke_engine().draw_end();
  perform_pending_update();
  apply_wet_paint_effects();
  return whole;
}

void stored_stroke_bounds(ShortRect* out) {
  if (!out) return;
  const StoredStroke& s = stored_stroke;
  // Rounds to the nearest pixel in 64 bits, so that adding the half cannot overflow. The box is
  // then widened by one pixel on each side: -10.0 to 10.0 becomes -11 to 11.
  const auto px = [](int32_t f) { return static_cast<int16_t>((static_cast<int64_t>(f) + 0x8000) >> 16); };
  *out = ShortRect{static_cast<int16_t>(px(s.bounds_top) - 1), static_cast<int16_t>(px(s.bounds_left) - 1),
                   static_cast<int16_t>(px(s.bounds_bottom) + 1), static_cast<int16_t>(px(s.bounds_right) + 1)};
}

// True adds the stored centre back to the points and false takes it away again. The centre itself
// does not change, so calls have to alternate; two in the same direction would shift the stroke
// twice.
void recentre_stored_stroke(bool to_canvas) {
  const int32_t sign = to_canvas ? 1 : -1;
  move_stored_positions(sign * stored_stroke.centre_h, sign * stored_stroke.centre_v);
}
