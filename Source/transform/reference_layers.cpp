#include "transform/reference_layers.h"

#include "scripts/bare_script_command.h"

#include <cmath>
#include <vector>

#include "commands/menu_table.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_layer_stack.h"
#include "document/undo/undo_notes.h"
#include "paint/digital_wet_paint.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/trace_frisket.h"
#include "selection/layer_masks.h"
#include "effects/impasto_surface.h"
#include "effects/wet_layer_drying.h"
#include "selection/selection_commands.h"
#include "tbx_event.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/layer_planes.h"
#include "transform/reference_mask.h"
#include "transform/ReferenceRecord.h"
#include "transform/transform_mapping.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kHalf = 0x8000;
constexpr uint32_t kClearedPixel = 0xFF000000;

int16_t interpolation_of(const layer& l) { return l.transform_values.shorts[0]; }

// The coarsest pyramid level at which the image is not magnified, and the record scaled for it.
picture* pyramid_level(ReferenceRecord* pyramid, LayerTransformValues& record) {
  if (!pyramid || pyramid->level_count <= 0) return nullptr;
  auto length = [](int32_t a, int32_t b) { return std::hypot(a / 65536.0, b / 65536.0); };
  double sx = length(transform_value(record, kForwardXX), transform_value(record, kForwardYX));
  double sy = length(transform_value(record, kForwardXY), transform_value(record, kForwardYY));
  auto scale = [&record](bool coarser) {
    for (int i : {kBackwardXX, kBackwardXY, kBackwardYX, kBackwardYY})
      set_transform_value(record, i, coarser ? transform_value(record, i) / 2 : transform_value(record, i) * 2);
    for (int i : {kForwardXX, kForwardXY, kForwardYX, kForwardYY})
      set_transform_value(record, i, coarser ? transform_value(record, i) * 2 : transform_value(record, i) / 2);
    // The source origin is in the level's pixels too.
    for (int i : {kSourceX, kSourceY})
      set_transform_value(record, i, coarser ? transform_value(record, i) / 2 : transform_value(record, i) * 2);
  };
  int level = 0;
  while (sx <= 1.0 && sy <= 1.0 && level < pyramid->level_count - 1) {
    scale(true);
    sx *= 2, sy *= 2;
    ++level;
  }
  if (level > 0) {
    scale(false);
    --level;
  }
  return pyramid->levels[level];
}

picture* source_of(const layer& l, LayerTransformValues& record) {
  record = l.transform_values;
  if (l.transform_state == transform_in_progress) return l.transform_source;
  if (l.transform_state == transform_reference) return pyramid_level(l.reference_record, record);
  return nullptr;
}

// The retain flag keeps the friskets of a layer's own source (a placed image has none to keep).
bool carries_source_friskets(const layer& l) {
  return l.transform_values.bytes[0] != 0 && l.transform_state == transform_in_progress;
}

// Where a retaining reference's friskets are carried while they are mapped: each point goes from
// the source's data into the document, forward through the transform, and into the layer's data.
struct CarriedFrisketPoints {
  const LayerTransformValues* record = nullptr;
  int32_t from_h = 0, from_v = 0, to_h = 0, to_v = 0;
};
CarriedFrisketPoints carried_points;

void carry_frisket_point(int32_t& x, int32_t& y) {
  x += carried_points.from_h;
  y += carried_points.from_v;
  map_point_forward(*carried_points.record, x, y);
  x -= carried_points.to_h;
  y -= carried_points.to_v;
}

// A reference that keeps its source's friskets shows them carried through its transform; any
// other gets its own outline: the source's four corners mapped forward, in the layer's coordinates.
void rebuild_transform_outline(layer* l, const picture& source) {
  free_frisket_list(l->frisket_list);
  if (carries_source_friskets(*l)) {
    copy_frisket_list(l->frisket_list, source.frisket_list);
    carried_points = CarriedFrisketPoints{&l->transform_values, source.origin_h * kOne, source.origin_v * kOne,
                                          l->origin_h * kOne, l->origin_v * kOne};
    for (ListNode* n = l->frisket_list.next; n && n != &l->frisket_list; n = n->next) {
      Frisket* f = Frisket::from_link(n);
      for_each_frisket_point(f, carry_frisket_point);
      compute_frisket_bounds(f);
    }
    return;
  }
  Frisket* f = new (std::nothrow) Frisket;
  if (!f) return;
  f->flags = kFrisketActive | kFrisketMarked;
  const int32_t w = source.width * kOne, h = source.height * kOne;
  const int32_t left = source.origin_h * kOne, top = source.origin_v * kOne;
  for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}) {
    int32_t px = left + x, py = top + y;
    map_point_forward(l->transform_values, px, py);
    f->points.push_back(FrisketPoint{px - l->origin_h * kOne, py - l->origin_v * kOne});
  }
  f->last_point = 4;
  compute_frisket_bounds(f);
  give_default_frisket_name(f);
  list_append(l->frisket_list, f->link);
}

void set_current(canvas* c, cruiser* item) { c->set_current_layer(item); }

// Gives made every plane beyond colour that the layer or its source carries, made like the layer's
// own (or, where the layer has none yet, the source's), so the transform carries it with the colour.
bool give_planes_to_follow(picture* made, const picture& l, const picture& source) {
  // A watercolour or liquid ink layer keeps water, pigment and ink in these planes, which on the
  // image layer it becomes would read as a second plane, impasto and wet paint: as in any
  // conversion of such a layer, its colour alone goes over.
  if (source.kind == kind_watercolour_layer || source.kind == kind_liquid_ink_layer) return true;
  for (int16_t plane : kResampledPlanes) {
    const picture* model = l.planes[plane].in_use() ? &l : source.planes[plane].in_use() ? &source : nullptr;
    if (model && !give_plane_like(made, *model, plane)) return false;
  }
  return true;
}

}  // namespace

picture* transform_source_of(const layer& l) {
  if (l.transform_state == transform_in_progress) return l.transform_source;
  if (l.transform_state == transform_reference && l.reference_record) return l.reference_record->levels[0];
  return nullptr;
}

int32_t resample_transformed_layer(layer* l) {
  if (!l || l->transform_state == transform_none) return 0;
  LayerTransformValues record;
  picture* source = source_of(*l, record);
  IPictureDatabase* from = source ? source->plane_database(plane_colour) : nullptr;
  IPictureDatabase* to = l->plane_database(plane_colour);
  if (!from || !to) return 0;
  const int16_t interpolation = interpolation_of(*l);
  if (interpolation != kNearestNeighbour && interpolation != kBilinear) return 0;
  const ShortRect b = l->bounds;
  const int16_t w = static_cast<int16_t>(b.right - b.left);
  if (w <= 0) return 0;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  const uint32_t background = from->GetConstValue();
  // Each pixel samples the source where its centre maps back to, the top-left pixel's centre
  // then stepped by the backward matrix. A pixel's corner would do under a plain move, but a turn
  // or a flip takes it to another corner of the source pixel: a quarter turn would lose a row.
  int32_t start_x = b.left * kOne + kHalf, start_y = b.top * kOne + kHalf;
  map_point_backward(record, start_x, start_y);
  start_x -= source->origin_h * kOne;
  start_y -= source->origin_v * kOne;
  const int32_t xx = transform_value(record, kBackwardXX), yx = transform_value(record, kBackwardYX);
  const int32_t xy = transform_value(record, kBackwardXY), yy = transform_value(record, kBackwardYY);
  const int64_t limit_x = int64_t{source->width} * kOne, limit_y = int64_t{source->height} * kOne;
  // Picking one source pixel, a centre that falls just on the line between two (as every one
  // does under a halving) takes the upper or left one.
  constexpr int32_t kTie = 1;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    const int32_t pick_x = start_x - kTie, pick_y = start_y - kTie;
    int32_t sx = interpolation == kNearestNeighbour ? pick_x : start_x;
    int32_t sy = interpolation == kNearestNeighbour ? pick_y : start_y;
    for (int16_t i = 0; i < w; ++i, sx += xx, sy += yx) {
      if (sx < 0 || sy < 0 || sx >= limit_x || sy >= limit_y) {
        row[static_cast<size_t>(i)] = background;
      } else if (interpolation == kNearestNeighbour) {
        row[static_cast<size_t>(i)] = from->GetPixel(static_cast<int16_t>(sy >> 16), static_cast<int16_t>(sx >> 16));
      } else {
        row[static_cast<size_t>(i)] = sample_picture_bilinear(source, sx, sy);
      }
    }
    to->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(b.left - l->origin_h), w, row.data());
    // The other planes take the source's value under the centre each colour pixel was sampled at:
    // water, packed pigment, ink amounts, depth and wet paint are not colours to be blended.
    for (int16_t plane : kResampledPlanes) {
      IPictureDatabase* values = l->plane_database(plane);
      if (!values) continue;
      IPictureDatabase* source_values = source->plane_database(plane);
      const uint32_t empty = source_values ? source_values->GetConstValue() : values->GetConstValue();
      int32_t px = pick_x, py = pick_y;
      for (int16_t i = 0; i < w; ++i, px += xx, py += yx) {
        const int32_t h = px >> 16, v = py >> 16;
        const bool inside = source_values && px >= 0 && py >= 0 && h < source->width && v < source->height;
        row[static_cast<size_t>(i)] =
            inside ? source_values->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) : empty;
      }
      values->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(b.left - l->origin_h), w, row.data());
    }
    start_x += xy;
    start_y += yy;
  }
  return 1;
}

void start_free_transform() {
  canvas* c = current_canvas;
  auto* l = c ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  if (!l || l->transform_state != transform_none) return;
  if (l->kind == kind_group || l->kind == kind_shape || l->kind == kind_text) return;
  // The source must hold its final pixels: wet paint would go on changing under the transform.
  if (!dry_digital_wet_layer(l, nullptr, true)) return;

  update_layer_bounds(l, true);
  LayerTransformValues t;
  set_identity_transform(t, l->bounds.left * kOne, l->bounds.top * kOne);
  const ShortRect rect = transformed_rect_bounds(t, l->bounds);
  layer* fresh = create_layer_for_rect(c, rect, kClearedPixel);
  if (fresh && !give_planes_to_follow(fresh, *fresh, *l)) {
    release_cruiser(fresh);
    fresh = nullptr;
  }
  if (!fresh) {
    tbx_beep(1);
    return;
  }

  begin_layer_list_undo(kFreeTransformUndoLabel, c);
  ++l->use_count;  // the source outlives its place in the stack
  ListNode* before = l->link.prev;
  remove_layer_with_undo(l, nullptr);
  l->selected = 0;
  if (l->layer_mask) copy_layer_mask(l, fresh, c->bounds);
  fresh->framed = 1;
  fresh->bounds = rect;
  fresh->origin_h = static_cast<int16_t>(rect.left - fresh->frame_h);
  fresh->origin_v = static_cast<int16_t>(rect.top - fresh->frame_v);
  fresh->transform_values = t;
  fresh->transform_state = transform_in_progress;
  fresh->transform_source = l;
  ++l->use_count;
  fresh->transform_values.bytes[0] = l->attributes.mask_enabled;  // retain: the source's own friskets are carried
  fresh->transform_values.shorts[1] = 1;
  fresh->transform_values.shorts[0] = kNearestNeighbour;
  fresh->attributes.mask_enabled = 1;
  resample_transformed_layer(fresh);
  rebuild_transform_outline(fresh, *l);

  if (before) list_prepend(*before, fresh->link);
  else c->append_child(fresh);
  note_layer_inserted_undo(fresh, nullptr, c);

  fresh->name = l->name;
  fresh->composite_method = l->composite_method;
  fresh->attributes.opacity = l->attributes.opacity;
  fresh->attributes.mask_present = l->attributes.mask_present;
  fresh->attribute_word16 = l->attribute_word16;
  fresh->attribute_bytes[0] = l->attribute_bytes[0];
  fresh->attribute_word = l->attribute_word;

  set_current(c, fresh);
  select_tool(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  c->current_mask_enabled = 1;
  c->current_mask_inverted = 0;
  make_layer_current(c, fresh);
  record_free_transform();
  end_undo_checkpoint();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

void create_reference_layer() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (item && (item->kind == kind_watercolour_layer || item->kind == kind_liquid_ink_layer ||
               item->kind == kind_dynamic_layer) &&
      !confirm_commit_named_layer(item))
    return;
  start_free_transform();
}

void render_transformed_layer(cruiser* item) {
  auto* l = dynamic_cast<layer*>(item);
  if (!l) return;
  // The full-size source gives the bounds; the sampling may take a smaller pyramid level.
  picture* source = transform_source_of(*l);
  if (!source) return;
  const ShortRect rect = transformed_rect_bounds(l->transform_values, source->bounds);
  layer* fresh = create_layer_for_rect(current_canvas, rect, kClearedPixel);
  if (fresh && !give_planes_to_follow(fresh, *l, *source)) {
    release_cruiser(fresh);
    fresh = nullptr;
  }
  if (!fresh) {
    tbx_beep(1);
    return;
  }
  take_planes_of(l, fresh, rect);
  // A fifth plane is scratch that no resampled layer keeps.
  if (l->plane_database(plane_wet_2)) l->planes[plane_wet_2].release();
  resample_transformed_layer(l);
  // The mask goes through the same transform, or it would stay where the source lay.
  if (current_canvas)
    resample_transformed_mask(l, *source, l->transform_values, interpolation_of(*l), current_canvas->bounds);
  // The wet paint now lies elsewhere in its plane, so it must spread and dry there.
  find_wet_area_again(l);
  rebuild_transform_outline(l, *source);
}

void commit_layer_transform(layer* l) {
  canvas* c = current_canvas;
  if (!c || !l || l->kind == kind_group || l->kind == kind_shape || l->transform_state == transform_none) return;
  layer* fresh = create_layer_for_rect(c, l->bounds, kClearedPixel);
  if (!fresh) return;
  fresh->framed = 1;
  fresh->bounds = l->bounds;
  fresh->origin_h = static_cast<int16_t>(l->bounds.left - fresh->frame_h);
  fresh->origin_v = static_cast<int16_t>(l->bounds.top - fresh->frame_v);
  fresh->transform_state = l->transform_state;
  fresh->transform_values = l->transform_values;
  if (l->transform_state == transform_in_progress && l->transform_source) {
    fresh->transform_source = l->transform_source;
    ++fresh->transform_source->use_count;
  } else if (l->transform_state == transform_reference && l->reference_record) {
    fresh->reference_record = l->reference_record;
    ++fresh->reference_record->use_count;
  }
  fresh->name = l->name;
  fresh->composite_method = l->composite_method;
  fresh->depth_composite_method = l->depth_composite_method;
  fresh->attributes = l->attributes;

  // The new layer takes the old one's place; the record keeps the old one to bring it back.
  list_prepend(l->link, fresh->link);
  if (begin_undo_record(c, undo_layer_exchange, kCommitTransformOpcode, false)) {
    UndoRecord* r = newest_undo_record(c);
    note_moved_item(r, l, nullptr, fresh);
    list_unlink(l->link);
    if (r->held_layers.next == nullptr) list_head_init(r->held_layers);
    list_append(r->held_layers, l->link);
  } else {
    list_unlink(l->link);
    l->link.next = l->link.prev = nullptr;
  }

  fresh->transform_values.shorts[0] = kBilinear;
  render_transformed_layer(fresh);
  // The source's own friskets, carried through the transform, stay the plain layer's; the outline
  // of the transform goes with it.
  const bool carried_friskets = carries_source_friskets(*fresh);
  if (fresh->transform_state == transform_in_progress) release_cruiser(fresh->transform_source);
  if (fresh->transform_state == transform_reference) release_image_pyramid(fresh->reference_record);
  fresh->transform_source = nullptr;
  fresh->reference_record = nullptr;
  fresh->transform_state = transform_none;
  if (!carried_friskets) free_frisket_list(fresh->frisket_list);
  update_layer_bounds(fresh, true);
  // The rendering carried the source's mask over; a mask the reference was given of its own goes
  // over as it is.
  if (!fresh->layer_mask && l->layer_mask) copy_layer_mask(l, fresh, c->bounds);
  if (fresh->layer_mask) fit_layer_mask_to_layer(fresh, c->bounds);
  if (l->link.next == nullptr) release_cruiser(l);  // no record could keep it

  set_current(c, fresh);
  record_commit_transform();
  end_undo_checkpoint();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

bool free_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kFreeTransformOpcode, "free_transform\n",
                                       start_free_transform);
}

bool commit_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kCommitTransformOpcode, "commit_transform\n", [] {
    if (canvas* c = current_canvas) commit_layer_transform(dynamic_cast<layer*>(c->current_layer));
  });
}

void record_free_transform() { record_opcode(kFreeTransformOpcode); }

void record_commit_transform() { record_opcode(kCommitTransformOpcode); }
