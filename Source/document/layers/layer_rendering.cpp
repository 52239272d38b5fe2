#include "document/layers/layer_rendering.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "composite_methods.h"
#include "depth_combine.h"
#include "document/layers/composited_rows.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_combine.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "effects/liquid_ink_layer.h"
#include "files/raster_companion.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channels/selection_channels.h"
#include "shapes/shape_rasterising.h"
#include "shapes/shape_fields.h"
#include "text/text_record.h"
#include "text/text_rendering.h"
#include "tbx_rect.h"
#include "text/TextRecord.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "Tiles/tile_manager.h"
#include "tbx_fixed.h"

namespace {

constexpr int32_t kFullProgress = 0xFFFF;

uint32_t with_transparency(uint32_t pixel, uint32_t transparency) { return (pixel & 0x00FFFFFF) | (transparency << 24); }

// Where a picture's bounds lie in its own planes and in the target's.
struct Spans {
  int16_t source_left, source_top, target_left, target_top, width, rows;
};
Spans spans_of(const cruiser& source, const cruiser& target) {
  const ShortRect& b = source.bounds;
  return Spans{static_cast<int16_t>(b.left - source.origin_h), static_cast<int16_t>(b.top - source.origin_v),
               static_cast<int16_t>(b.left - target.origin_h), static_cast<int16_t>(b.top - target.origin_v),
               static_cast<int16_t>(b.right - b.left), static_cast<int16_t>(b.bottom - b.top)};
}

bool holds_depth(picture* p) {
  IPictureDatabase* db = p ? p->plane_database(plane_depth) : nullptr;
  return db && db->IsValid();
}

// A watercolour or liquid ink layer copies as a plain image layer while it is disguised.
void disguise_as_image_layer(picture* p, bool on) {
  if (water_color_layer* w = as_water_color_layer(p)) w->show_as_image_layer(on);
  else if (auto* ink = dynamic_cast<liquid_ink_layer*>(p)) ink->present_as_image_layer(on);
}

void render_picture(cruiser* item, layer* target, bool apply_masks, bool progress) {
  auto* source = dynamic_cast<layer*>(item);
  // A liquid ink layer with a layer mask shows through its masked copy.
  if (source && apply_masks && item->layer_mask && item->layer_mask->enabled && item->kind == kind_liquid_ink_layer)
    if (layer* copy = current_raster_companion(item)) source = copy;
  IPictureDatabase* from = source ? source->plane_database(plane_colour) : nullptr;
  IPictureDatabase* to = target->plane_database(plane_colour);
  const Spans s = source ? spans_of(*source, *target) : Spans{};
  if (!from || !to || s.width <= 0 || s.rows <= 0) return;
  std::vector<uint32_t> colour(static_cast<size_t>(s.width)), below(colour.size()), depth(colour.size()), depth_below(colour.size());
  setup_layer_combine_for_document(source, 1);
  const bool merge_depth = holds_depth(source) && holds_depth(target) && item->kind != kind_watercolour_layer &&
                           item->kind != kind_liquid_ink_layer;
  const auto& a = source->attributes;
  for (int16_t y = 0; y < s.rows; ++y) {
    const auto sy = static_cast<int16_t>(s.source_top + y), ty = static_cast<int16_t>(s.target_top + y);
    get_row_with_wet_paint(source, sy, s.source_left, s.width, colour.data());
    if (apply_masks) apply_layer_mask_to_row(source, sy, s.source_left, s.width, colour.data());
    to->pb_get(ty, s.target_left, s.width, below.data());
    // Seeded by the document position, as the window seeds the layer, so that what is rendered
    // keeps the dissolve pattern the layer showed.
    IRIP::SetCombineCoordinates(source->bounds.left, source->bounds.top + y);
    combine_layer_row(colour.data(), below.data(), s.width, a.mask_enabled, a.mask_inverted, a.opacity, true,
                      source->composite_method != kCompositeDissolve);
    to->pb_put(ty, s.target_left, s.width, below.data());
    if (!merge_depth) continue;
    source->plane_database(plane_depth)->pb_get(sy, s.source_left, s.width, depth.data());
    IPictureDatabase* target_depth = target->plane_database(plane_depth);
    target_depth->pb_get(ty, s.target_left, s.width, depth_below.data());
    // By the layer's own depth method, as the window lights it: a layer that ignores its depth
    // leaves none, one that subtracts it digs.
    depth_combine_setup(source->depth_composite_method);
    call_depth_combine_proc(depth_below.data(), depth.data(), colour.data(), 0, s.width);
    // A depth plane holds 16-bit heights.
    for (uint32_t& v : depth_below)
      v = (v & surfacer::kDepthWeightMask) | std::min<uint32_t>(v & surfacer::kDepthHeightMask, 0xFFFF);
    target_depth->pb_put(ty, s.target_left, s.width, depth_below.data());
  }
  count_render_step(progress);
}

// A layer made from a shape's part or a text, laid plainly over the target by its own
// transparency and opacity (its mask baked in first when asked), then released.
void render_temporary_layer(layer* t, const cruiser* item, layer* target, bool apply_masks, bool progress) {
  if (!t) return;
  IPictureDatabase* from = t->plane_database(plane_colour);
  IPictureDatabase* to = target->plane_database(plane_colour);
  const Spans s = spans_of(*t, *target);
  if (from && to && s.width > 0 && s.rows > 0) {
    std::vector<uint32_t> colour(static_cast<size_t>(s.width)), below(colour.size());
    // The item's mask, borrowed for the bake and given back.
    const bool bake = apply_masks && item->layer_mask && item->layer_mask->enabled;
    if (bake) t->layer_mask = item->layer_mask;
    const auto& a = t->attributes;
    for (int16_t y = 0; y < s.rows; ++y) {
      const auto sy = static_cast<int16_t>(s.source_top + y), ty = static_cast<int16_t>(s.target_top + y);
      from->pb_get(sy, s.source_left, s.width, colour.data());
      if (bake) apply_layer_mask_to_row(t, sy, s.source_left, s.width, colour.data());
      to->pb_get(ty, s.target_left, s.width, below.data());
      IRIP::SetCombineCoordinates(s.target_left, ty);
      combine_layer_row(colour.data(), below.data(), s.width, a.mask_enabled, a.mask_inverted, a.opacity, false, true);
      to->pb_put(ty, s.target_left, s.width, below.data());
    }
    if (bake) t->layer_mask = nullptr;
  }
  count_render_step(progress);
  release_cruiser(t);
}

bool shape_renders(const cruiser* item, bool* fill, bool* stroke) {
  const auto* s = dynamic_cast<const shape*>(item);
  *fill = *stroke = false;
  if (!s || s->point_count < 2) return false;
  *fill = (s->flags & SHAPE_FILL) != 0;
  *stroke = (s->flags & SHAPE_STROKE) && static_cast<int32_t>(s->stroke_width) > 0;
  return *fill || *stroke;
}

const TextRecord* text_that_renders(const cruiser* item) {
  const auto* t = dynamic_cast<const text_cruiser*>(item);
  const TextRecord* r = t ? t->text_record : nullptr;
  if (!r || text_is_empty(item) || r->opacity <= 0) return nullptr;
  return r;
}

void render_shape(cruiser* item, layer* target, bool apply_masks, bool progress) {
  bool fill = false, stroke = false;
  if (!shape_renders(item, &fill, &stroke)) return;
  if (canvas* c = current_canvas) update_canvas_rect(c, item, nullptr, true, true);
  layer* fill_layer = nullptr;
  layer* stroke_layer = nullptr;
  if (!rasterize_shape_to_layers(item, &fill_layer, &stroke_layer)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  render_temporary_layer(fill_layer, item, target, apply_masks, progress);
  render_temporary_layer(stroke_layer, item, target, apply_masks, progress);
}

void render_text(cruiser* item, layer* target, bool apply_masks, bool progress) {
  if (!text_that_renders(item)) return;
  canvas* c = current_canvas;
  if (c) update_canvas_rect(c, item, nullptr, true, true);
  ITileManager& tiles = ITileManager::instance();
  if (!tiles.memory_prep(tiles.GetDesiredFreeMem())) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  layer* main = nullptr;
  layer* shadow = nullptr;
  bool shadow_first = true;
  if (!rasterize_text_to_layers(item, &main, &shadow, &shadow_first)) return;
  render_temporary_layer(shadow_first ? shadow : main, item, target, apply_masks, progress);
  render_temporary_layer(shadow_first ? main : shadow, item, target, apply_masks, progress);
}

}  // namespace

RenderProgress& render_progress() {
  static RenderProgress progress;
  return progress;
}

void count_render_step(bool progress) {
  RenderProgress& p = render_progress();
  ++p.done;
  if (p.expected < 1 || !progress) return;
  const int32_t ratio = tbx_fixed_ratio(p.done, p.expected);
  set_progress(static_cast<uint16_t>(std::min(ratio, kFullProgress)), false);
}

int16_t render_steps(const cruiser* item) {
  if (!item) return 0;
  bool fill = false, stroke = false;
  if (item->kind == kind_shape) return static_cast<int16_t>(shape_renders(item, &fill, &stroke) ? fill + stroke : 0);
  // The text's layer and, when it shows one, its shadow's.
  if (item->kind == kind_text) {
    const TextRecord* r = text_that_renders(item);
    return static_cast<int16_t>(r ? 1 + (r->shadow_method != 0 && r->shadow_opacity != 0) : 0);
  }
  int32_t steps = item->kind == kind_group ? 0 : 1;
  if (const auto* g = dynamic_cast<const cruiser_group*>(item))
    for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      steps += render_steps(cruiser::from_link(const_cast<ListNode*>(n)));
  return static_cast<int16_t>(std::min<int32_t>(steps, INT16_MAX));
}

int16_t update_group_bounds_and_steps(cruiser* item) {
  auto* g = item ? dynamic_cast<cruiser_group*>(item) : nullptr;
  if (!g) return 0;
  int32_t steps = 0;
  bool any = false;
  ShortRect all{};
  for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    cruiser* child = cruiser::from_link(n);
    auto* members = dynamic_cast<cruiser_group*>(child);
    const bool container = members && (child->kind == kind_group || child->kind == kind_image_layer) &&
                           !list_head_empty(members->children);
    if (container) steps += update_group_bounds_and_steps(child);
    all = any ? tbx_united_rect(all, child->bounds) : child->bounds;
    any = true;
    // A container's own step: one for an image layer holding members, none for a group.
    steps += container ? (child->kind == kind_group ? 0 : 1) : render_steps(child);
  }
  if (any && item->kind == kind_group) {
    item->bounds = all;
    item->origin_h = all.left;
    item->origin_v = all.top;
  }
  return static_cast<int16_t>(std::min<int32_t>(steps, INT16_MAX));
}

void combine_layer_row(const uint32_t* source, uint32_t* destination, int32_t count, uint8_t mask_enabled,
                       uint8_t mask_inverted, uint16_t opacity, bool use_procedure, bool copy_when_clear) {
  FloatCombineProc procedure = use_procedure ? IRIP::GetFloatCombineProc() : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t s = source[i];
    const uint32_t t = s >> 24;
    const uint32_t c = mask_enabled ? (mask_inverted ? t : 255 - t) : 255;
    const uint32_t o = (c * opacity + 0x8000) >> 16;
    if (o == 0) {
      // The procedure still passes over the pixel, on a copy, so that a dissolve numbers the
      // pixels after it as the window's combine of the whole row does.
      if (procedure) {
        uint32_t untouched = destination[i];
        procedure(&untouched, &source[i], 1);
      }
      continue;
    }
    const uint32_t copy = with_transparency(s, 255 - o);
    uint32_t& d = destination[i];
    const uint32_t below = 255 - (d >> 24);
    if (use_procedure) {
      if (below == 0 && copy_when_clear) d = copy;
      else if (procedure) procedure(&d, &source[i], 1);
      continue;
    }
    if (o == 255 || below == 0) {
      d = copy;
      continue;
    }
    uint32_t e = 255, f = o * 257;
    if (below != 255) {
      e = o + (((255 - o) * below * 257) >> 16);
      f = (o * 65536) / e;
    }
    uint32_t out = (255 - e) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
      const auto sv = static_cast<int32_t>((s >> shift) & 0xFF), dv = static_cast<int32_t>((d >> shift) & 0xFF);
      // The shift floors the signed product.
      const int32_t v = dv + (((sv - dv) * static_cast<int32_t>(f) + 0x3FFF) >> 16);
      out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    d = out;
  }
}

namespace {

// The window lights a layer's relief weighted by the layer's coverage, and the relief rendered
// into the clear target is already weighted by the coverage of what went in: where the target is
// covered only in part its relief is divided by that coverage again, so that the rendered layer
// shows the relief its items showed instead of a relief flattened at every soft edge.
void unweight_rendered_relief(layer* target) {
  if (!holds_depth(target) || target->width <= 0 || target->height <= 0) return;
  IPictureDatabase* colour_plane = target->plane_database(plane_colour);
  IPictureDatabase* depth_plane = target->plane_database(plane_depth);
  if (!colour_plane) return;
  const int16_t w = target->width;
  std::vector<uint32_t> colour(static_cast<size_t>(w)), depth(colour.size());
  for (int16_t y = 0; y < target->height; ++y) {
    colour_plane->pb_get(y, 0, w, colour.data());
    depth_plane->pb_get(y, 0, w, depth.data());
    bool changed = false;
    for (int16_t x = 0; x < w; ++x) {
      const uint32_t coverage = 255u - (colour[x] >> 24);
      if (coverage == 0 || coverage == 255) continue;
      const int64_t relief = static_cast<int64_t>(depth[x] & 0xFFFF) - surfacer::kFlatDepth;
      if (relief == 0) continue;
      const int64_t spread = (relief * 255 + (relief >= 0 ? 1 : -1) * static_cast<int64_t>(coverage / 2)) / coverage;
      depth[x] = (depth[x] & 0xFFFF0000u) | static_cast<uint32_t>(std::clamp<int64_t>(surfacer::kFlatDepth + spread, 0, 0xFFFF));
      changed = true;
    }
    if (changed) depth_plane->pb_put(y, 0, w, depth.data());
  }
}

void render_item(cruiser* item, layer* target, bool apply_masks, bool progress) {
  if (!item || !target) return;
  switch (item->kind) {
    case kind_group: {
      auto* group = static_cast<cruiser_group*>(item);
      // A member the artist hid is not part of what the group shows, so it stays out of the
      // pixels; a group hidden as a whole hides its members with it and renders them all.
      const bool group_hidden = (group->flags & kItemHidden) != 0;
      for (ListNode* n = group->children.next; n && n != &group->children;) {
        ListNode* next = n->next;
        cruiser* member = cruiser::from_link(n);
        if (group_hidden || !(member->flags & kItemHidden)) render_item(member, target, apply_masks, true);
        n = next;
      }
      recompute_group_bounds(group);
      if (canvas* c = current_canvas; c && c->current_layer == item) update_canvas_rect(c, item, nullptr, true, true);
      return;
    }
    case kind_shape:
      render_shape(item, target, apply_masks, progress);
      return;
    case kind_text:
      render_text(item, target, apply_masks, progress);
      return;
    default:
      render_picture(item, target, apply_masks, progress);
      return;
  }
}

}  // namespace

void render_item_into_layer(cruiser* item, layer* target, bool apply_masks, bool progress) {
  if (!item || !target) return;
  render_item(item, target, apply_masks, progress);
  unweight_rendered_relief(target);
}

namespace {

// The pixels a shape or a text draws, as one temporary layer: its parts made into layers and laid
// over each other in the order they draw. Null when it draws nothing.
layer* drawn_pixels_of(cruiser* item) {
  std::vector<layer*> parts;
  if (dynamic_cast<const shape*>(item)) {
    layer* fill = nullptr;
    layer* stroke = nullptr;
    if (!rasterize_shape_to_layers(item, &fill, &stroke)) return nullptr;
    parts = {fill, stroke};
  } else if (text_that_renders(item)) {
    layer* main = nullptr;
    layer* shadow = nullptr;
    bool shadow_first = true;
    if (!rasterize_text_to_layers(item, &main, &shadow, &shadow_first)) return nullptr;
    parts = shadow_first ? std::vector<layer*>{shadow, main} : std::vector<layer*>{main, shadow};
  }
  std::erase(parts, nullptr);
  if (parts.size() == 1) return parts.front();
  layer* merged = merge_layers_to_temporary_layer(parts);
  for (layer* part : parts) release_cruiser(part);
  return merged;
}

}  // namespace

bool select_layer_content(canvas* c, cruiser* item, int16_t mode) {
  if (!c || mode < kMaskReplace || mode > kMaskIntersect) return false;
  std::vector<layer*> selected;
  std::vector<layer*> drawn_here;  // the pixels of selected shapes and texts, released after the merge
  for (cruiser* x : collect_selected_layers(c)) {
    if (is_pixel_layer_kind(x->kind)) {
      if (auto* l = dynamic_cast<layer*>(x)) selected.push_back(l);
    } else if (x->kind == kind_shape || x->kind == kind_text) {
      if (layer* d = drawn_pixels_of(x)) selected.push_back(drawn_here.emplace_back(d));
    }
  }
  if (selected.size() >= 2) {  // bottom first, as they are composited
    layer* merged = merge_layers_to_temporary_layer(selected);
    for (layer* d : drawn_here) release_cruiser(d);
    if (!merged) return false;
    load_selection_from_layer_and_refresh(c, merged, mode);
    release_cruiser(merged);
    return true;
  }
  for (layer* d : drawn_here) release_cruiser(d);
  if (!item || item == c) return false;
  if (dynamic_cast<picture*>(item)) {
    load_selection_from_layer_and_refresh(c, item, mode);
    return true;
  }
  // A shape or a text has no pixels of its own: what it draws is made into a layer for the load.
  layer* drawn = drawn_pixels_of(item);
  if (!drawn) return false;
  load_selection_from_layer_and_refresh(c, drawn, mode);
  release_cruiser(drawn);
  return true;
}

layer* merge_layers_to_temporary_layer(const std::vector<layer*>& layers) {
  if (layers.empty() || !layers.front()) return nullptr;
  layer* first = layers.front();
  // The copy's planes cover every layer merged, so that each one's rows land inside them.
  ShortRect all = first->bounds;
  for (const layer* l : layers)
    if (l)
      all = ShortRect{std::min(all.top, l->bounds.top), std::min(all.left, l->bounds.left),
                      std::max(all.bottom, l->bounds.bottom), std::max(all.right, l->bounds.right)};
  disguise_as_image_layer(first, true);
  layer* merged = create_layer_from_rect(first, &all);
  disguise_as_image_layer(first, false);
  if (!merged) return nullptr;
  IPictureDatabase* to = merged->plane_database(plane_colour);
  for (size_t i = 1; i < layers.size(); ++i) {
    layer* l = layers[i];
    if (!l || !l->plane_database(plane_colour)) continue;
    const Spans s = spans_of(*l, *merged);
    if (s.width <= 0) continue;
    std::vector<uint32_t> colour(static_cast<size_t>(s.width)), below(colour.size());
    for (int16_t y = 0; y < s.rows; ++y) {
      get_row_with_wet_paint(l, static_cast<int16_t>(s.source_top + y), s.source_left, s.width, colour.data());
      const auto ty = static_cast<int16_t>(s.target_top + y);
      to->pb_get(ty, s.target_left, s.width, below.data());
      combine_layer_row(colour.data(), below.data(), s.width, l->attributes.mask_enabled, l->attributes.mask_inverted,
                        l->attributes.opacity, false, false);
      to->pb_put(ty, s.target_left, s.width, below.data());
    }
  }
  merged->bounds = all;
  return merged;
}
