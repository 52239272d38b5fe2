/*
 * Scales the selected shapes or image layers by an x and a y percentage as one undo step, and
 * carries that command to and from sessions and script text. scale_selection first puts the
 * factors and a common centre into one static state, then walks the selection. Shapes have their
 * points moved in place, while an image layer is resampled into a new layer that takes its place
 * in the tree. The walk's callbacks read the shared state instead of parameters, so it must be
 * filled before a walk starts. A scaled copy is built around the old centre and only then moved to
 * its final position.
 */
#include "transform/selection_scaling.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "direzazida.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "effects/cascade_filters.h"
#include "effects/resample_database_rows.h"
#include "effects/resample_rows.h"
#include "PicDB/picture_database.h"
#include "paint/digital_wet_paint.h"
#include "rip.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_transforms.h"
#include "selection/selection_commands.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "transform/group_contents.h"
#include "transform/layer_planes.h"
#include "transform/scale_layer.h"

namespace {

// Two 4-byte floats, with 8 bytes left for the header in front of them.
constexpr int16_t kRecordLength = 16;
constexpr double kLeastFactor = 0.0999, kGreatestFactor = 1000.0;
constexpr int16_t kXFactorLabel = 252, kYFactorLabel = 253;
constexpr int16_t kPlaneAlert = 249;
constexpr int16_t kProgressTitleList = 1, kProgressTitle = 189;
constexpr uint32_t kClearedPixel = 0xFF000000;

// Gives 16.16 fixed point: 1.5 becomes 98304. The added half rounds before the fraction is cut.
int32_t fixed_of(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// The sum is taken in 64 bits because two edges of 32767 add up to 4294836224 in fixed point, too
// much for 32; the half fits again. Edges 10 and 21 give 15.5, or 1015808.
int32_t centre_fixed(int16_t low, int16_t high) {
  return static_cast<int32_t>((int64_t{low} * 65536 + int64_t{high} * 65536) / 2);
}

// With a session the record goes to that one alone, as when a command is parsed; with null it goes
// to all sessions, as after a scaling. Both branches must write the same fields in the order that
// get_factor reads them.
void put_record(ScriptSession* session, float x_factor, float y_factor) {
  const ScriptRecordHeader h{kScaleSelectionOpcode, 0, kRecordLength};
  if (session) {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, &x_factor, 4, kScriptFloats);
    session_put_bytes(session, &y_factor, 4, kScriptFloats);
  } else {
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    record_to_all_sessions(&x_factor, 4, kScriptFloats);
    record_to_all_sessions(&y_factor, 4, kScriptFloats);
  }
}

bool get_factor(ScriptSession* session, float* factor) {
  return session_get_bytes(session, factor, 4, kScriptFloats) == kSessionDelivered;
}

void scale_selection(float x_factor, float y_factor) {
  canvas* c = current_canvas;
  if (!c) return;
  ScalingState& s = scaling_state();
  s.x_factor = x_factor;
  s.y_factor = y_factor;
  cruiser* current = c->current_layer;
  if (current && (current->kind == kind_shape || group_has_only_shapes(current))) {
    // The sums must start from zero, because the state outlives the call and add_scaling_centre
    // only adds to it.
    s.shape_sum_x = s.shape_sum_y = 0;
    s.shape_count = 0;
    for_each_selected_layer(add_scaling_centre);
    // With nothing counted the shapes scale about the canvas's origin.
    if (s.shape_count > 0) {
      // The common centre is the plain average of the counted centres: items centred at 10 and 30
      // scale about 20, whatever their sizes.
      s.centre_x = fixed_of(s.shape_sum_x / s.shape_count);
      s.centre_y = fixed_of(s.shape_sum_y / s.shape_count);
    } else {
      s.centre_x = s.centre_y = 0;
    }
    // Only the shape branch sets these fixed scales, 150 percent giving 98304; the image path
    // works from the percentages.
    s.x_scale = fixed_of(x_factor / 100.0);
    s.y_scale = fixed_of(y_factor / 100.0);
    begin_layer_list_undo(kScaleSelectionOpcode, c);
    for_each_selected_layer(scale_shapes_of_layer);
    end_undo_checkpoint();
  } else if (current && (current->kind == kind_image_layer || group_has_only_image_layers(current))) {
    // The centre comes from the current item alone. A single image layer therefore keeps its
    // place, while the members of a group spread from or close in on the group's centre.
    s.centre_x = centre_fixed(current->bounds.left, current->bounds.right);
    s.centre_y = centre_fixed(current->bounds.top, current->bounds.bottom);
    // The walk is over a copy: every scaled layer leaves the tree and its copy takes its place.
    std::vector<cruiser*> selected;
    for_each_selected_layer([&selected](cruiser* item) { selected.push_back(item); });
    begin_layer_list_undo(kScaleSelectionOpcode, c);
    // The centre was settled before this loop, so it does not matter that each placed copy becomes
    // the current layer.
    for (cruiser* item : selected) scale_layer_item(item);
    end_undo_checkpoint();
  }
  // From here on the steps run whichever branch was taken.
  set_document_changed(c->document_changed, true);
  update_menu_state();
  rebuild_channels_list();
  refresh_layer_controls(true);
  put_record(nullptr, x_factor, y_factor);
}

// One plane resampled from the item's window into the result's; the row writer moves the
// progress on from base by step a row.
int16_t resample_plane(const picture_database& from, const ShortRect& from_rect, const picture_database& to,
                       const ShortRect& to_rect, float base, float step) {
  // The value type and the limits come from the source plane, so the target plane has to hold
  // values of the same type.
  IPictureDatabase* db = from.database();
  const auto h = static_cast<int16_t>(from_rect.bottom - from_rect.top), w = static_cast<int16_t>(from_rect.right - from_rect.left);
  const auto nh = static_cast<int16_t>(to_rect.bottom - to_rect.top), nw = static_cast<int16_t>(to_rect.right - to_rect.left);
  // Each cursor starts at row 0 of its window and carries the window's corner within the plane.
  // Only the output cursor has progress values, so a row is counted once, when it is written.
  ResampleRowCursor in{from, 0, h, w, from_rect.left, from_rect.top};
  ResampleRowCursor out{to, 0, nh, nw, to_rect.left, to_rect.top, base, step};
  return resample_image_rows(true, h, w, nh, nw, get_database_row, &in, put_database_row, &out, false,
                             static_cast<int32_t>(db->GetType()), db->GetMinVal(), db->GetMaxVal());
}

bool present(const picture_database& plane) { return plane.in_use(); }

// Bounds and origin move together, so a pixel's place in the data, its document position less the
// origin, stays the same. The layer mask is not moved here.
void offset_picture(picture* p, int16_t dh, int16_t dv) {
  tbx_offset_rect(&p->bounds, dh, dv);
  p->origin_h = static_cast<int16_t>(p->origin_h + dh);
  p->origin_v = static_cast<int16_t>(p->origin_v + dv);
}

// Places the scaled copy so that its centre is the item's centre scaled about the common centre,
// and gives it the item's name and compositing attributes.
void place_scaled_layer(canvas* c, layer* item, layer* result, int32_t cx0, int32_t cy0) {
  const ScalingState& s = scaling_state();
  // The copy's real centre is measured rather than assumed, since whole-pixel halving in
  // scale_picture can leave it half a pixel away from the item's.
  const int32_t gx = centre_fixed(result->bounds.left, result->bounds.right);
  const int32_t gy = centre_fixed(result->bounds.top, result->bounds.bottom);
  // The item's distance from the common centre is scaled: with the centre at 100, an item centred
  // at 140 and 50 percent, the new distance is 20 and the copy goes to 120.
  const int32_t rx = fixed_of(s.x_factor / 100.0 * ((cx0 - s.centre_x) / 65536.0));
  const int32_t ry = fixed_of(s.y_factor / 100.0 * ((cy0 - s.centre_y) / 65536.0));
  // Adding 0x8000 before the shift rounds to the nearest whole pixel, with halves going up: 2.5
  // gives 3 and -2.5 gives -2.
  const auto dh = static_cast<int16_t>((s.centre_x + rx - gx + 0x8000) >> 16);
  const auto dv = static_cast<int16_t>((s.centre_y + ry - gy + 0x8000) >> 16);
  offset_picture(result, dh, dv);
  // The mask has its own origin, so it must be moved by the same amount as the picture.
  if (LayerMask* m = result->layer_mask) {
    m->origin_h = static_cast<int16_t>(m->origin_h + dh);
    m->origin_v = static_cast<int16_t>(m->origin_v + dv);
  }
  fit_picture_to_canvas(result);

  result->name = item->name;
  result->composite_method = item->composite_method;
  result->depth_composite_method = item->depth_composite_method;
  result->attribute_word16 = item->attribute_word16;
  result->attributes = item->attributes;
  // Has to follow the copy of the attributes, which would overwrite it. A layer with its mask
  // switched off and no friskets gets a copy with the mask switched on.
  if (!item->attributes.mask_enabled && list_head_empty(item->frisket_list)) result->attributes.mask_enabled = 1;
  // Copied here as well because scale_picture sets these two only when the item has friskets.
  result->frisket_state = item->frisket_state;
  result->frisket_value = item->frisket_value;
  // Waits until fit_picture_to_canvas has run, so that the mask takes the layer's final bounds.
  if (LayerMask* m = result->layer_mask) {
    // The mask was scaled and moved with the pixels; it now stands where the layer stands.
    m->origin = result->bounds;
    fit_layer_mask_to_layer(result, c->bounds, true);
  }
  c->set_current_layer(result);
  make_layer_current(c, result);
}

// Releases the result unless it is handed out; the progress ends with it.
struct ScalingScratch {
  layer* result = nullptr;
  // True only between begin_progress and its matching end_progress, so that the destructor ends
  // the progress just when a return left it running.
  bool progress = false;
  picture_database temporary;
  ~ScalingScratch() {
    if (progress) end_progress();
    release_cruiser(result);
  }
  // The progress ends before the alert appears, and clearing the flag keeps the destructor from
  // ending it twice. The null result lets a caller fail in a single return statement.
  layer* fail(int16_t alert) {
    if (progress) end_progress();
    progress = false;
    error_alert(alert);
    return nullptr;
  }
};

}  // namespace

// One state serves the whole program, because the walkers hand their callbacks nothing but an item
// or a point. A second scaling overwrites the first one's centre and factors.
ScalingState& scaling_state() {
  static ScalingState state;
  return state;
}

// Shape bounds are fixed point and are divided by 65536, while group bounds are whole pixels; the
// sums are in pixels. A group counts once, whatever it contains, and other kinds return before the
// count is raised.
void add_scaling_centre(cruiser* item) {
  if (!item) return;
  ScalingState& s = scaling_state();
  if (item->kind == kind_shape) {
    const ShapeBounds b = shape_exact_bounds(*static_cast<shape*>(item));
    s.shape_sum_x += ((b.left + b.right) / 2) / 65536.0;
    s.shape_sum_y += ((b.top + b.bottom) / 2) / 65536.0;
  } else if (item->kind == kind_group) {
    s.shape_sum_x += (item->bounds.left + item->bounds.right) * 0.5;
    s.shape_sum_y += (item->bounds.top + item->bounds.bottom) * 0.5;
  } else {
    return;
  }
  ++s.shape_count;
}

// Takes an x, y pair in fixed point and changes it in place. With the centre at 100 and a scale of
// 0.5, x 140 becomes 100 + 20 = 120, and a point on the centre stays put.
void scale_shape_point(int32_t* point) {
  const ScalingState& s = scaling_state();
  point[0] = s.centre_x + tbx_fixed_mul(point[0] - s.centre_x, s.x_scale);
  point[1] = s.centre_y + tbx_fixed_mul(point[1] - s.centre_y, s.y_scale);
}

void scale_shapes_of_layer(cruiser* layer) {
  canvas* c = current_canvas;
  if (!c || !layer) return;
  make_layer_current(c, layer);
  // The points must be saved before the next line moves them, or undo would have only the scaled
  // ones.
  snapshot_object_shape_points(layer);
  for_each_shape_in_object(layer, scale_shape_point);
  make_layer_current(c, layer);
}

// Takes plain ratios, 1.5 for 150 percent, and returns a new layer that is not yet in the tree and
// belongs to the caller. Null means that nothing was made. The item's pixels stay, but its
// mask_bounds are set and its fifth plane is given up.
layer* scale_picture(layer* item, double x_ratio, double y_ratio) {
  canvas* c = current_canvas;
  if (!item || !c || !present(item->planes[plane_colour])) return nullptr;
  const ShortRect b = item->bounds;
  const auto w = static_cast<int16_t>(b.right - b.left), h = static_cast<int16_t>(b.bottom - b.top);
  // Document coordinates less the origin give data coordinates: a left edge of 30 with an origin
  // of 20 is column 10.
  const auto left_d = static_cast<int16_t>(b.left - item->origin_h), top_d = static_cast<int16_t>(b.top - item->origin_v);
  const ShortRect source{top_d, left_d, static_cast<int16_t>(top_d + h), static_cast<int16_t>(left_d + w)};
  item->mask_bounds = source;
  // Sizes are rounded to whole pixels, so a 3 pixel width at ratio 0.1 comes to 0, and the test
  // below then returns null without an alert.
  const auto nw = static_cast<int16_t>(std::trunc(w * x_ratio + 0.5));
  const auto nh = static_cast<int16_t>(std::trunc(h * y_ratio + 0.5));
  if (w <= 0 || h <= 0 || nw <= 0 || nh <= 0) return nullptr;

  // The member's last use disposes of the database.
  if (item->plane_database(plane_wet_2)) item->planes[plane_wet_2].release();
  const bool depth = present(item->planes[plane_depth]), second = present(item->planes[plane_extra]);
  // Both the wet object and its plane must exist for wet paint to be resampled; an object alone is
  // still recreated below, but without a plane.
  const bool wet = item->wet_layer && present(item->planes[plane_wet_1]);
  const int planes = 1 + (depth ? 1 : 0) + (second ? 1 : 0) + (wet ? 1 : 0);

  ScalingScratch scratch;
  // The growth is split between both sides to keep the centre: edges 10 and 110 at ratio 1.5 widen
  // by 50, giving -15 and 135.
  const ShortRect rect{static_cast<int16_t>(b.top - (nh - h) / 2), static_cast<int16_t>(b.left - (nw - w) / 2),
                       static_cast<int16_t>(b.bottom + (nh - h) / 2), static_cast<int16_t>(b.right + (nw - w) / 2)};
  scratch.result = create_layer_for_rect(c, rect, kClearedPixel);
  if (!scratch.result) return scratch.fail(kPlaneAlert);
  layer* result = scratch.result;
  result->framed = 1;
  // Ties data column frame_h to document column rect.left, and the target window below starts at
  // that same column.
  result->origin_h = static_cast<int16_t>(rect.left - result->frame_h);
  result->origin_v = static_cast<int16_t>(rect.top - result->frame_v);
  const ShortRect target{result->frame_v, result->frame_h, static_cast<int16_t>(result->frame_v + nh),
                         static_cast<int16_t>(result->frame_h + nw)};
  if ((depth && !give_plane_like(result, *item, plane_depth)) || (second && !give_plane_like(result, *item, plane_extra)))
    return scratch.fail(kPlaneAlert);
  if (item->wet_layer) {
    result->wet_layer = new (std::nothrow) DirezazIda(result, kWetPaintSetting, false);
    if (!result->wet_layer || (wet && !give_plane_like(result, *item, plane_wet_1))) return scratch.fail(kPlaneAlert);
  }

  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressTitleList, kProgressTitle);
  begin_progress(title);
  scratch.progress = true;
  // The share of the progress bar for one row: 2 planes of 100 rows give 0.005 a row.
  const float step = 1.0f / static_cast<float>(planes * nh);
  int done = 0;
  // Each call moves on to the next plane's share, so it must be called once per plane: with two
  // planes it gives 0 and then 0.5.
  auto base = [&done, planes] { return static_cast<float>(done++) / static_cast<float>(planes); };
  int16_t outcome = resample_plane(item->planes[plane_colour], source, result->planes[plane_colour], target, base(), step);
  // Each later plane is resampled only if the ones before it succeeded, so outcome keeps the first
  // failure.
  if (outcome == kResampleDone && depth)
    outcome = resample_plane(item->planes[plane_depth], source, result->planes[plane_depth], target, base(), step);
  if (outcome == kResampleDone && second)
    outcome = resample_plane(item->planes[plane_extra], source, result->planes[plane_extra], target, base(), step);
  if (outcome == kResampleDone && wet) {
    // The wet paint is resampled from a copy whose transparency the wet object has brought in,
    // lent to the item's free fifth plane for the time it takes.
    IPictureDatabase* temporary = IRIP::CreatePictureDatabase(item->width, item->height, kClearedPixel, tdt_pixel32, 0.0, 0.0);
    if (!temporary || !scratch.temporary.adopt(temporary, item)) return scratch.fail(kPlaneAlert);
    // The whole plane is copied, not just the window, so left_d and top_d are valid in the copy
    // too.
    copy_database_rect(item->plane_database(plane_wet_1), temporary, ShortRect{0, 0, item->height, item->width}, nullptr,
                       false);
    // The item and scratch.temporary now share one database. Releasing the item's use below leaves
    // the fifth plane free again, while the scratch keeps the pixels alive for the resampling.
    item->planes[plane_wet_2] = scratch.temporary;
    item->wet_layer->ActivateTransparency(item, plane_wet_2);
    item->planes[plane_wet_2].release();
    // Type and limits are read from the item's own wet plane, because the temporary was created
    // with 0.0 for both limits.
    IPictureDatabase* model = item->plane_database(plane_wet_1);
    ResampleRowCursor in{scratch.temporary, 0, h, w, left_d, top_d};
    ResampleRowCursor out{result->planes[plane_wet_1], 0, nh, nw, target.left, target.top, base(), step};
    outcome = resample_image_rows(true, h, w, nh, nw, get_database_row, &in, put_database_row, &out, false,
                                  static_cast<int32_t>(model->GetType()), model->GetMinVal(), model->GetMaxVal());
    // Comes after the resampling, when the result's wet plane holds its new rows.
    result->wet_layer->SetWetRect(result);
    scratch.temporary.release();
  }
  end_progress();
  scratch.progress = false;
  // The half-made result is released by the scratch's destructor on the way out.
  if (outcome != kResampleDone) return scratch.fail(kOutOfMemoryAlert);

  result->mask_bounds = target;
  if (!list_head_empty(item->frisket_list)) {
    copy_frisket_list(result->frisket_list, item->frisket_list);
    // Friskets are scaled from the centre of the source window to the centre of the target window,
    // both in data coordinates. A window at column 10 that is 100 wide has its centre at 60, since
    // w * 32768 is half the width in fixed point.
    const FixedPoint from{left_d * 65536 + w * 32768, top_d * 65536 + h * 32768};
    const FixedPoint to{target.left * 65536 + nw * 32768, target.top * 65536 + nh * 32768};
    fit_friskets(result->frisket_list, from, fixed_of(x_ratio), fixed_of(y_ratio), to);
    result->frisket_state = item->frisket_state;
    result->frisket_value = item->frisket_value;
  }
  if (item->layer_mask && copy_layer_mask(item, result, c->bounds) && result->layer_mask) {
    LayerMask* m = result->layer_mask;
    scale_layer_mask(m, static_cast<float>(x_ratio), static_cast<float>(y_ratio));
    // Scaled about the canvas origin; it follows the pixels, which kept the item's centre.
    m->origin_h = static_cast<int16_t>(m->origin_h + rect.left - std::lround(b.left * x_ratio));
    m->origin_v = static_cast<int16_t>(m->origin_v + rect.top - std::lround(b.top * y_ratio));
  }
  result->bounds = tbx_moved_rect(target, result->origin_h, result->origin_v);
  // Hands the layer to the caller; without this the destructor would release what is being
  // returned.
  scratch.result = nullptr;
  return result;
}

void scale_layer_item(cruiser* item) {
  canvas* c = current_canvas;
  if (!item || !c) return;
  // A group is dealt with by calling this function again for its members, so nested groups are
  // reached too.
  if (transform_group_members(item, scale_layer_item)) return;
  if (item->kind != kind_image_layer) return;
  auto* l = dynamic_cast<layer*>(item);
  if (!l || l == static_cast<cruiser*>(c)) return;
  make_layer_current(c, l);
  // Measured before the layer is replaced, as place_scaled_layer needs the old centre.
  const int32_t cx0 = centre_fixed(l->bounds.left, l->bounds.right);
  const int32_t cy0 = centre_fixed(l->bounds.top, l->bounds.bottom);
  const ScalingState& s = scaling_state();
  layer* result = scale_picture(l, s.x_factor / 100.0, s.y_factor / 100.0);
  // Nothing in the tree has changed yet, so a failed copy leaves the layer where it was.
  if (!result) return;
  // The neighbour has to be read before the layer is unlinked; it marks where the copy goes, so
  // the stacking order is kept.
  ListNode* before = l->link.prev;
  remove_layer_with_undo(l, nullptr);
  note_layer_inserted_undo(result, nullptr, c);
  if (before) list_prepend(*before, result->link);
  // The name and attributes are still read from l here, so removal with undo must leave the object
  // alive.
  place_scaled_layer(c, l, result, cx0, cy0);
}

bool scale_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("scale_selection", scale_selection_handler) == 0 &&
             register_script_opcode(kScaleSelectionOpcode, scale_selection_handler,
                                    kOpcodeNeedsDocument | kOpcodeNeedsSelection) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double x_factor = 0, y_factor = 0;
      if (!script_parse_double_arg(cursor, "xfactor", &x_factor, kLeastFactor, kGreatestFactor) ||
          !script_parse_double_arg(cursor, "yfactor", &y_factor, kLeastFactor, kGreatestFactor) ||
          !script_expect_end_of_line(cursor))
        return false;
      // The factors are narrowed to float because that is how the record stores them.
      put_record(session, static_cast<float>(x_factor), static_cast<float>(y_factor));
      return true;
    }
    case kScriptPrint: {
      float x_factor = 0, y_factor = 0;
      if (!header || !get_factor(session, &x_factor) || !get_factor(session, &y_factor)) return false;
      char line[96];
      std::snprintf(line, sizeof line, "scale_selection xfactor %7.2f yfactor %7.2f\n", x_factor, y_factor);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      float x_factor = 0, y_factor = 0;
      if (!header || !get_factor(session, &x_factor) || !get_factor(session, &y_factor)) return false;
      // No record is put here, since scale_selection writes one itself when it ends.
      scale_selection(x_factor, y_factor);
      return true;
    }
    case kScriptDescribe: {
      float factor = 0;
      // The position is taken before the factor is read, so it points at the value being
      // described; reading x then brings the session to y.
      describe_script_fixed_float_param(kXFactorLabel, session_tell(session), 0.01f, 1000.0f, 0.01f, 0);
      if (!get_factor(session, &factor)) return false;
      describe_script_fixed_float_param(kYFactorLabel, session_tell(session), 0.01f, 1000.0f, 0.01f, 0);
      return get_factor(session, &factor);
    }
    default:
      return true;
  }
}
