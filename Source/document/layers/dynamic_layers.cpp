/*
 * Tracks which parts of live dynamic layers need rendering and has their plug-ins render them. A
 * change enters through update_canvas_rect, which asks each affected plug-in what it must redraw,
 * stores the answer in the layer's dirty_rect and widens the changed area by it.
 * update_dynamic_layers_in_rect later renders and clears those rectangles. dirty_rect and
 * input_area are relative to the layer's origin, while the changed area is in canvas coordinates,
 * so rectangles are shifted by the origin at each crossing.
 */
#include "document/layers/dynamic_layers.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "selection/layer_moves.h"
#include "shapes/shape_geometry.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kInvalidateMargin = 4;
constexpr int16_t kLayerMaskMargin = 50;

// An empty rectangle adds nothing, not even its position: a blank one joined with {10, 10, 20, 20}
// gives {10, 10, 20, 20}.
ShortRect united(const ShortRect& a, const ShortRect& b) {
  if (tbx_empty_rect(a)) return b;
  if (tbx_empty_rect(b)) return a;
  ShortRect out;
  tbx_union_rect(&a, &b, &out);
  return out;
}

void send(cruiser_plugin* d, const char* selector, void* message) {
  (void)send_keeping_current_plugin(d->plugin, selector, message);
}

bool is_live_dynamic(const cruiser* item) {
  if (item->kind != kind_dynamic_layer) return false;
  const auto* d = dynamic_cast<const cruiser_plugin*>(item);
  return d && (d->plugin_flags & kPluginLayerLive);
}

void render(cruiser_plugin* d, const ShortRect& rect) {
  PluginFloaterRenderMessage m;
  m.layer = d;
  m.rect = &rect;
  send(d, kFloaterRenderSelector, &m);
}

}  // namespace

// Nested sends each save and restore their own value, so they unwind in order.
int32_t send_keeping_current_plugin(PluginEntry* plugin, const char* selector, void* message) {
  if (!plugin) return 0;
  PluginEntry* saved = current_plugin_target;
  const int32_t result = send_plugin_selector(plugin, selector, message);
  current_plugin_target = saved;
  return result;
}

void update_canvas_rect(canvas* c, cruiser* from, const ShortRect* rect, bool redraw, bool include) {
  if (!c) c = current_canvas;
  if (!c) return;
  ShortRect r = rect ? *rect : (from ? from->bounds : ShortRect{0, 0, c->height, c->width});
  if (live_dynamic_layer_count() != 0) {
    LayerWalker walk;
    walk.Init(&c->children, false, true);
    // Layers that the walk meets before the starting item are not told. If the item is not in this
    // canvas's tree, no layer is told.
    bool reached = from == nullptr;
    for (cruiser* item = walk.Next(); item; item = walk.Next()) {
      if (!reached) {
        if (item != from) continue;
        reached = true;
        if (!include) continue;
      }
      if (!is_live_dynamic(item) || (item->flags & kItemHidden)) continue;
      auto* d = static_cast<cruiser_plugin*>(item);
      const ShortRect input = tbx_moved_rect(d->input_area, d->origin_h, d->origin_v);
      ShortRect common;
      if (!tbx_intersect_rect(&r, &input, &common)) continue;
      // With the origin at h 180, v 90, a change of {100, 200, 150, 260} reaches the plug-in as
      // {10, 20, 60, 80}.
      const ShortRect q = tbx_moved_rect(r, -d->origin_h, -d->origin_v);
      ShortRect answer{};
      PluginFloaterUpdateRectMessage m;
      m.layer = d;
      m.changed = &q;
      m.answer = &answer;
      send(d, kFloaterUpdateRectSelector, &m);
      if (tbx_empty_rect(answer)) continue;
      // Answers add up until the next render. The widened r is what the following layers are
      // tested against, so a change spreads from one dynamic layer to the next.
      d->dirty_rect = united(d->dirty_rect, answer);
      r = united(r, tbx_moved_rect(answer, d->origin_h, d->origin_v));
    }
  }
  if (!redraw || !c->get_doc_window()) return;
  ShortRect w;
  if (!(from && from->kind == kind_shape && !shape_window_bounds(*c, from, w)))
    w = c->doc_rect_to_visible_window_rect(&r);
  // The window area grows by 4 on each side, or by 54 when the starting item has a layer mask.
  const int16_t grow = static_cast<int16_t>(kInvalidateMargin + (from && from->layer_mask ? kLayerMaskMargin : 0));
  tbx_inset_rect(&w, static_cast<int16_t>(-grow), static_cast<int16_t>(-grow));
  c->invalidate_rect(w);
}

void update_dynamic_layers_in_rect(cruiser_group* owner, ShortRect* out, bool force) {
  if (live_dynamic_layer_count() == 0 || !owner || !out) return;
  const int16_t dv = drag_offset_v, dh = drag_offset_h;
  const bool dragging = dv != 0 || dh != 0;
  for (ListNode* node = owner->children.next; node && node != &owner->children; node = node->next) {
    cruiser* item = cruiser::from_link(node);
    if (item->kind == kind_group) {
      if (auto* g = dynamic_cast<cruiser_group*>(item))
        update_dynamic_layers_in_rect(g, out, force || item->selected);
      continue;
    }
    if (!is_live_dynamic(item)) continue;
    auto* d = static_cast<cruiser_plugin*>(item);
    // A layer being dragged renders even with nothing pending. Selecting a group forces this on
    // all its members, nested groups included.
    const bool is_moved = dragging && (force || d->selected);
    if (tbx_empty_rect(d->dirty_rect) && !is_moved) continue;
    ShortRect e = d->dirty_rect;
    const int16_t saved_h = d->origin_h, saved_v = d->origin_v;
    if (is_moved) {
      d->origin_h = static_cast<int16_t>(d->origin_h + dh);
      d->origin_v = static_cast<int16_t>(d->origin_v + dv);
      e = tbx_moved_rect(d->bounds, -d->origin_h, -d->origin_v);
    }
    render(d, e);
    d->dirty_rect = ShortRect{};
    *out = united(*out, tbx_moved_rect(e, d->origin_h, d->origin_v));
    // The drag offset is only lent to the origin for this render. It is taken back after out has
    // been extended, since that step still needs the shifted origin.
    d->origin_h = saved_h;
    d->origin_v = saved_v;
  }
}

void render_dynamic_layer_rect(cruiser* item, const ShortRect& rect) {
  if (!item || item->kind != kind_dynamic_layer) return;
  if (auto* d = dynamic_cast<cruiser_plugin*>(item)) render(d, rect);
}
