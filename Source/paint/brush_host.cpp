/*
 * Connects the brush engine to the program's globals and functions. init_brush_engine fills one
 * table with addresses of host state and one with callbacks, and passes both to BEInit a single
 * time. Since the tables mostly hold addresses, a later change to the paint target, the brush or
 * the colours reaches the engine without another hand-over. The small callbacks adapt types, check
 * for null and choose the canvas to act on. The functions at the end give the origin of the
 * surface being painted, open the stroke's undo step and ask the tile manager for memory.
 */
#include "paint/brush_host.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "color/mixer/dirty_brush.h"
#include "content/papers/paper_grain.h"
#include "color/sets/color_set.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/method_categories.h"
#include "dabworks.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/wet_layer_drying.h"
#include "document/compositing/redraw.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "brushes/library/variant_files.h"
#include "paint/captured_dab.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint/composited_sampling.h"
#include "paint/digital_wet_paint.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint/paint_target.h"
#include "paint/picture_bicubic.h"
#include "paint/picture_sampling.h"
#include "paint/pickup_sampling.h"
#include "paint/stroke_loop.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "selection/masks/mask_pixel.h"
#include "selection/selection_state.h"
#include "tbx_event.h"
#include "Tiles/tile_manager.h"

// The context carries the addresses of these three objects, so they have to live as long as the
// engine does. Change their contents in place.
BrushVariantRecord current_brush_variant{};
BrushVariantRecord last_built_variant{};
BrushHostGlobals brush_host_globals;

namespace {

// The engine reads the ramp through the context, so the block the build used is handed on each
// time: without it a gradient source paints the plain current colour.
void build_engine_gradient_ramp() {
  build_gradient_ramp();
  // Fetched after the build so that it is the block just made. The context holds the address of
  // this member, so the engine finds the new pointer there; the cast only fits the member's
  // non-const type.
  brush_host_globals.gradient_ramp = const_cast<uint32_t*>(gradient_ramp());
}

bool handed_over = false;
constexpr int16_t kPointerCursorId = 4;
constexpr int16_t kPreviousCursorId = -1;
// The canvas is a picture too and can be the paint target itself. The cast makes both sides
// picture pointers before they are compared.
bool target_is_layer() {
  return paint_target && paint_target != static_cast<picture*>(paint_canvas);
}

void document_changed_callback() {
  if (current_canvas) set_document_changed(current_canvas->document_changed, true);
}

void picture_size_callback(picture* p, int16_t* height, int16_t* width) {
  *height = p ? p->height : 0;
  *width = p ? p->width : 0;
}

// A null picture or a plane outside 0 to kPicturePlanes - 1 gives null instead of reaching
// plane_database.
IPictureDatabase* plane_database_callback(picture* p, int16_t plane) {
  return p && plane >= 0 && plane < kPicturePlanes ? p->plane_database(plane) : nullptr;
}

// The canvas's colour plane carries the selection mask in its top byte.
IPictureDatabase* selection_state_callback(canvas* c, int16_t* draw_mode) {
  *draw_mode = c ? c->selection_state.draw_mode : kDrawAnywhere;
  // Without a canvas the caller gets null here and kDrawAnywhere as the mode, so no selection
  // restricts the drawing.
  return c ? c->plane_database(plane_colour) : nullptr;
}

// What the canvas shows at a document point, held on the canvas: its pixel with its wet paint
// and every visible layer over it.
uint32_t canvas_shown_callback(canvas* c, int16_t h, int16_t v) {
  // An empty canvas has to be turned away first, since a width of 0 would give std::clamp an upper
  // bound below its lower one. On a canvas 100 wide, h = 120 samples column 99 and h = -5 samples
  // column 0.
  if (!c || c->width <= 0 || c->height <= 0) return 0;
  return sample_composited_pixel(c, std::clamp<int16_t>(h, 0, static_cast<int16_t>(c->width - 1)),
                                 std::clamp<int16_t>(v, 0, static_cast<int16_t>(c->height - 1)));
}

int16_t picture_tiling_callback(picture* p, uint16_t* offset) {
  *offset = 0;
  if (!p || !picture_tiles(*p)) return 0;
  *offset = picture_tiling_offset(*p);
  return picture_tiling_mode(*p);
}

// Only a canvas is asked for a selection. Any other picture gives true, and null gives false.
bool picture_selection_kept_callback(picture* p) {
  return p && (!p->is_canvas || canvas_has_selection(p, nullptr));
}

// The entry must be a ChannelEntry, as the pointer arrives untyped. The kind is written even when
// the entry has no mask and the result is null.
IPictureDatabase* channel_mask_callback(void* entry, int32_t* kind) {
  const auto* row = static_cast<const ChannelEntry*>(entry);
  *kind = channel_entry_kind(row);
  const MaskChannel* mask = channel_mask_record(row);
  return mask ? mask->mask_plane.database() : nullptr;
}

// Acts on current_canvas, while redraw_canvas_rect_callback below acts on paint_canvas. ShortRect
// is filled by position, in the order top, left, bottom, right.
void update_canvas_area_callback(const Rect* r) {
  if (current_canvas && r) update_canvas_area(current_canvas, ShortRect{r->top, r->left, r->bottom, r->right});
}

void redraw_canvas_rect_callback(const Rect* r) {
  if (!paint_canvas || !r) return;
  const ShortRect s{r->top, r->left, r->bottom, r->right};
  redraw_canvas_rect(paint_canvas, &s, nullptr);
}

bool set_paint_target_callback() { return set_paint_target(); }

int16_t method_category_callback(int16_t pen_type) { return method_category_of(pen_type); }

// Success is judged by the handle that the load leaves in the_captured_dab, whose height and width
// the engine reads through the context.
bool load_captured_dab_callback() {
  load_captured_dab_picture();
  return the_captured_dab.handle != nullptr;
}

void error_alert_callback(int16_t number) { error_alert(number); }

// The engine shows the plain pointer while it works and gives the tool its cursor back after.
void set_pointer_cursor_callback() { set_cursor_by_id(kPointerCursorId, 0); }
void restore_tool_cursor_callback() { set_cursor_by_id(kPreviousCursorId, 0); }

}  // namespace

// Collects the addresses of the host's state. Fields not assigned here stay zero because the
// structure is value-initialised. The main window and the instance are copied as they stand, so
// brush_host_globals must hold them before init_brush_engine runs.
BrisalGlobalContext build_brush_host_context() {
  BrushHostGlobals& g = brush_host_globals;
  BrisalGlobalContext c{};
  c.main_window = g.main_window;
  c.instance = g.instance;
  // The engine follows the colour set in use, also one opened or made after the hand-over.
  c.colour_set_entries = &current_color_set();
  c.colour_set_count = &color_set_color_count();
  ClonePoints& cp = clone_points;
  c.clone_source_points = cp.source_points;
  c.clone_dest_points = cp.dest_points;
  c.clone_dest_remaining = &cp.dest_remaining;
  c.clone_second_offset_h = &cp.second_offset_h;
  c.clone_second_offset_v = &cp.second_offset_v;
  c.clone_source_h = cp.source_h;
  c.clone_source_v = cp.source_v;
  c.clone_dest_h = cp.dest_h;
  c.clone_dest_v = cp.dest_v;
  c.clone_offset_h = &cp.offset_h;
  c.clone_offset_v = &cp.offset_v;
  c.clone_source_index = &cp.source_index;
  c.clone_point_count = &cp.point_count;
  c.engine_word = &g.engine_word;
  c.wet_grain_phase_h = &g.wet_grain_phase_h;
  c.wet_grain_phase_v = &g.wet_grain_phase_v;
  c.grain_width = &g.grain_width;
  c.grain_height = &g.grain_height;
  c.grain_row_bytes = &g.grain_row_bytes;
  // The grain origin that grain_position and the movie's grain steps move: the engine shifts
  // the grain by it, as the grain row reader does for the effects.
  c.grain_size_a = &installed_grain_origin().row;
  c.grain_size_b = &installed_grain_origin().column;
  c.grain_min = &g.grain_min;
  c.grain_max = &g.grain_max;
  c.grain_third = &g.grain_third;
  c.captured_dab_height = &the_captured_dab.height;
  c.captured_dab_width = &the_captured_dab.width;
  // The field names count from one and the array from zero: built_value2 is built_values[1].
  // built_value1 is set further down, from built_values[0].
  c.built_value2 = &g.built_values[1];
  c.built_value3 = &g.built_values[2];
  c.built_value4 = &g.built_values[3];
  c.built_value5 = &g.built_values[4];
  c.built_value6 = &g.built_values[5];
  c.built_dab_rect = &g.built_dab_rect;
  c.primary_hls = &g.primary_hls;
  c.primary_rgb = &g.primary_rgb;
  c.secondary_rgb = &g.secondary_rgb;
  c.built_value1 = &g.built_values[0];
  c.last_update_ticks = &g.last_update_ticks;
  c.processor_features = &g.processor_features;
  c.resource_file_a = &g.resource_file_a;
  c.resource_file_b = &g.resource_file_b;
  c.preserve_transparency = &layer_preserve_transparency;
  c.pick_up_underlying = &layer_pick_up_underlying;
  c.clone_sample_size = &g.clone_sample_size;
  c.well_result = &g.well_result;
  c.stroke_direction = &g.stroke_direction;
  c.gradient_ramp = &g.gradient_ramp;
  c.colour_variation = &g.colour_variation;
  c.colour_variation_query = &g.colour_variation_query;
  c.store_level = &g.store_level;
  c.brush_control_values = &g.brush_control_values;
  c.built_dab_handle = &g.built_dab_handle;
  c.grain_pixels = &g.grain_pixels;
  c.brush_control_table = &g.brush_control_table;
  c.clone_source = &clone_source;
  // These are addresses of the global pointers, not the pictures they point to now, so the engine
  // follows when another canvas or layer becomes the target.
  c.paint_target = &paint_target;
  c.paint_canvas = &paint_canvas;
  c.current_canvas = &current_canvas;
  // The engine's side sees the entry as an untyped pointer; channel_mask_callback casts such an
  // entry back to ChannelEntry.
  c.paint_channel_entry = reinterpret_cast<void**>(&paint_channel_entry);
  c.stroke_undo_open = &stroke_undo_open;
  c.engine_colour_pair = g.painting_colour;
  c.current_brush = &current_brush_variant;
  c.last_built_variant = &last_built_variant;
  c.liquid_ink_row = &g.liquid_ink_row;
  c.liquid_ink_colour_row = &g.liquid_ink_colour_row;
  c.liquid_ink_work_buffer = &g.liquid_ink_work_buffer;
  c.liquid_ink_work_count = &g.liquid_ink_work_count;
  c.replaying_stored_stroke = &g.replaying_stored_stroke;
  c.tracking_power = &g.velocity_power;
  c.tracking_scale = &g.velocity_scale;
  c.dab_model_holder = &g.dab_model_holder;
  c.dab_model_table = &g.dab_model_table;
  // The whole block goes over as well, so many of its members can be reached both here and through
  // their own fields above.
  c.brush_engine_state = &g;
  return c;
}

// Functions that fit their field are assigned directly, and the others go through a lambda that
// adapts arguments or result. Keep those lambdas free of captures, as only such lambdas convert to
// plain function pointers.
BrisalGlobalFunctions build_brush_host_functions() {
  BrisalGlobalFunctions f{};
  f.plugin_document_changed_callback = document_changed_callback;
  f.plugin_picture_size_callback = picture_size_callback;
  f.clone_marker_engine_callback = clone_marker_engine_callback;
  f.fc_max_mask_flat = RIP_fc_max_mask_flat;
  f.fc_max_mask_norm = RIP_fc_max_mask_norm;
  f.fc_max_mask_inv = RIP_fc_max_mask_inv;
  f.fc_opacity_mask_flat = RIP_fc_opacity_mask_flat;
  f.fc_opacity_mask_norm = RIP_fc_opacity_mask_norm;
  f.fc_opacity_mask_inv = RIP_fc_opacity_mask_inv;
  f.sample_database_bilinear = [](picture* p, int32_t h, int32_t v) { return sample_database_bilinear(p, h, v); };
  f.sample_picture_bilinear = [](picture* p, int32_t h, int32_t v) { return sample_picture_bilinear(p, h, v); };
  f.sample_depth_bicubic = [](picture* p, int32_t h, int32_t v) { return sample_depth_bicubic(p, h, v); };
  f.sample_picture_bicubic = [](picture* p, int32_t h, int32_t v) { return sample_picture_bicubic(p, h, v); };
  f.fetch_bilinear_quad = [](picture* p, int16_t plane, int32_t h, int32_t v, uint32_t* upper, uint32_t* lower,
                             uint16_t* weight_h, uint16_t* weight_v, const LongRect* bounds, int32_t brick_offset) {
    fetch_bilinear_quad(p, plane, h, v, upper, lower, weight_h, weight_v, bounds, brick_offset);
  };
  f.interpolate_quad = [](const uint32_t* upper, const uint32_t* lower, uint16_t weight_h, uint16_t weight_v) {
    return interpolate_quad(upper, lower, weight_h, weight_v);
  };
  // The coordinates are narrowed to 16 bits, so they must lie within -32768 to 32767: 40000 would
  // arrive as -25536. mask_pixel_at below has the same limit.
  f.get_plane_pixel = [](picture* p, int16_t plane, int32_t h, int32_t v) {
    return get_plane_pixel(p, plane, static_cast<int16_t>(h), static_cast<int16_t>(v));
  };
  f.get_picture_pixel = [](picture* p, int16_t h, int16_t v) { return get_picture_pixel(p, h, v); };
  f.sample_color_area = [](picture* p, int16_t h, int16_t v, int32_t size) { return sample_color_area(p, h, v, size); };
  f.sample_depth_area = [](picture* p, int16_t h, int16_t v, int32_t size) { return sample_depth_area(p, h, v, size); };
  f.put_plane_pixel = put_plane_pixel;
  f.sample_composited_area = sample_composited_area;
  f.mask_pixel_at = [](picture* p, void* mask, int32_t h, int32_t v) {
    return mask_pixel_at(p, static_cast<const MaskChannel*>(mask), static_cast<int16_t>(h), static_cast<int16_t>(v));
  };
  f.sample_composited_pixel = sample_composited_pixel;
  f.composite_below_layer = composite_below_layer;
  f.sample_pickup_color = sample_pickup_color;
  f.combine_layer_pixel = combine_layer_pixel;
  f.sample_composited_bilinear = sample_composited_bilinear;
  f.sample_below_layer_bilinear = sample_below_layer_bilinear;
  // The arguments run row before column here, v and then h, unlike the samplers above.
  f.get_picture_row_with_wet_paint = [](picture* p, picture* stop, int16_t v, int16_t h, int16_t count, uint32_t* out) {
    composite_row_below(p, stop, v, h, count, out);
  };
  f.paint_target_origin_h = paint_target_origin_h;
  f.paint_target_origin_v = paint_target_origin_v;
  f.restore_tool_cursor = restore_tool_cursor_callback;
  f.set_pointer_cursor = set_pointer_cursor_callback;
  f.ghost_engine_feedback = ghost_engine_feedback;
  f.update_canvas_area = update_canvas_area_callback;
  f.end_undo_checkpoint = end_undo_checkpoint;
  f.add_clone_destination_point = add_clone_destination_point;
  f.set_paint_target = set_paint_target_callback;
  f.get_method_category = method_category_callback;
  f.load_variant_captured_dab = load_captured_dab_callback;
  f.begin_stroke_undo_callback = begin_stroke_undo_callback;
  f.error_alert = error_alert_callback;
  f.touch_tile_for_undo = touch_tile_for_undo_callback;
  f.redraw_canvas_rect = redraw_canvas_rect_callback;
  f.prepare_tile_memory = prepare_tile_memory;
  f.flush_stroke_redraw = flush_stroke_redraw;
  f.report_dab_rect = report_dab_rect;
  f.broadcast_brush_change_callback = broadcast_brush_change_callback;
  f.get_plane_database = plane_database_callback;
  f.get_selection_state = selection_state_callback;
  f.get_channel_mask = channel_mask_callback;
  f.sample_canvas_shown = canvas_shown_callback;
  f.picture_tiling = picture_tiling_callback;
  f.picture_selection_kept = picture_selection_kept_callback;
  f.prepare_wet_paint = prepare_wet_paint;
  f.record_dry_callback = record_dry_command;
  // The wrapper is installed rather than build_gradient_ramp itself, because it also refreshes the
  // pointer that the engine reads.
  f.build_gradient_ramp = build_engine_gradient_ramp;
  install_dirty_brush_callbacks(f);
  return f;
}

void init_brush_engine() {
  if (handed_over) return;
  // Set before BEInit runs, so a call that comes back here during the hand-over returns at once
  // instead of starting a second one.
  handed_over = true;
  BrisalGlobalContext context = build_brush_host_context();
  BrisalGlobalFunctions functions = build_brush_host_functions();
  BEInit(context, functions);
}

// True from the moment the hand-over begins, even while BEInit is still running.
bool brush_engine_initialised() { return handed_over; }

namespace {

// The layer mask that the stroke paints, or null. Its database starts at the mask's rectangle,
// which grows to take in the canvas and so seldom starts where the layer does: the stroke then
// works in the mask's coordinates, so that its dabs and its redraw land under the pointer.
const MaskChannel* painted_layer_mask() {
  // The kind decides, not the target: while a layer's mask is painted, paint_target alone would
  // not tell it from the layer's own pixels.
  if (!paint_target || channel_entry_kind(paint_channel_entry) != static_cast<int32_t>(kChannelEntryLayerMask))
    return nullptr;
  return channel_mask_record(paint_channel_entry);
}

}  // namespace

// The mask is asked first, then the layer, and the canvas itself starts at 0. With a layer at 30
// whose mask starts at 0, painting the mask gives 0 and painting the layer gives 30, so document
// column 50 is column 50 of the mask but column 20 of the layer. paint_target_origin_v must choose
// in the same order, or the two coordinates would belong to different surfaces.
int16_t paint_target_origin_h() {
  if (const MaskChannel* m = painted_layer_mask()) return mask_bounds_in_canvas(*m).left;
  return target_is_layer() ? paint_target->origin_h : 0;
}
int16_t paint_target_origin_v() {
  if (const MaskChannel* m = painted_layer_mask()) return mask_bounds_in_canvas(*m).top;
  return target_is_layer() ? paint_target->origin_v : 0;
}

void begin_stroke_undo_callback() {
  // A stroke joins the undo step already there only if that step is both held and open. If either
  // flag is clear, a new one begins.
  if (stroke_undo_held && stroke_undo_open) return;
  begin_stroke_undo(kStrokeStartOpcode);
}

uint8_t prepare_tile_memory(uint64_t bytes) {
  // The engine's callback returns a byte, so the tile manager's answer is passed on as exactly 1
  // or 0.
  return IRIP::GetTileManager().memory_prep(bytes) ? 1 : 0;
}
