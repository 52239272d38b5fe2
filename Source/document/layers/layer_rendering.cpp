#include "document/layers/layer_rendering.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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
#include "document/tree/MaskChannel.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channels/selection_channels.h"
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
  if (source && apply_masks && item->layer_mask && item->layer_mask->in_use && item->kind == kind_liquid_ink_layer &&
      source->masked_copy)
    source = source->masked_copy;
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
    IRIP::SetCombineCoordinates(s.target_left, ty);
    combine_layer_row(colour.data(), below.data(), s.width, a.masking[0], a.masking[1], a.opacity, true,
                      source->composite_method != kCompositeDissolve);
    to->pb_put(ty, s.target_left, s.width, below.data());
    if (!merge_depth) continue;
    source->plane_database(plane_depth)->pb_get(sy, s.source_left, s.width, depth.data());
    IPictureDatabase* target_depth = target->plane_database(plane_depth);
    target_depth->pb_get(ty, s.target_left, s.width, depth_below.data());
    depth_composite_add(depth_below.data(), depth.data(), colour.data(), surfacer::kPlaneToRowOffset, s.width);
    target_depth->pb_put(ty, s.target_left, s.width, depth_below.data());
  }
  count_render_step(progress);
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
  if (item->kind == kind_shape || item->kind == kind_text) return 0;
  int32_t steps = item->kind == kind_group ? 0 : 1;
  if (const auto* g = dynamic_cast<const cruiser_group*>(item))
    for (const ListNode* n = g->children.next; n && n != &g->children; n = n->next)
      steps += render_steps(cruiser::from_link(const_cast<ListNode*>(n)));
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
    if (o == 0) continue;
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

void render_item_into_layer(cruiser* item, layer* target, bool apply_masks, bool progress) {
  if (!item || !target) return;
  switch (item->kind) {
    case kind_group: {
      auto* group = static_cast<cruiser_group*>(item);
      for (ListNode* n = group->children.next; n && n != &group->children;) {
        ListNode* next = n->next;
        render_item_into_layer(cruiser::from_link(n), target, apply_masks, true);
        n = next;
      }
      recompute_group_bounds(group);
      if (canvas* c = current_canvas; c && c->current_layer == item) update_canvas_rect(c, item, nullptr, true, true);
      return;
    }
    case kind_shape:
    case kind_text:
      return;
    default:
      render_picture(item, target, apply_masks, progress);
      return;
  }
}

bool select_layer_content(canvas* c, cruiser* item, int16_t mode) {
  if (!c || mode < kMaskReplace || mode > kMaskIntersect) return false;
  std::vector<layer*> selected;
  for_each_selected_layer([&](cruiser* x) {
    if (is_pixel_layer_kind(x->kind))
      if (auto* l = dynamic_cast<layer*>(x)) selected.push_back(l);
  });
  if (selected.size() >= 2) {  // bottom first, as they are composited
    layer* merged = merge_layers_to_temporary_layer(selected);
    if (!merged) return false;
    load_selection_from_layer_and_refresh(c, merged, mode);
    release_cruiser(merged);
    return true;
  }
  if (!item || item == c) return false;
  load_selection_from_layer_and_refresh(c, item, mode);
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
      combine_layer_row(colour.data(), below.data(), s.width, l->attributes.masking[0], l->attributes.masking[1],
                        l->attributes.opacity, false, false);
      to->pb_put(ty, s.target_left, s.width, below.data());
    }
  }
  merged->bounds = all;
  return merged;
}
