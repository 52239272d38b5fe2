#include "selection/floating_selections.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/circular_lists.h"
#include "color/absorption_tables.h"
#include "commands/menu_table.h"
#include "document/compositing/compositor.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_commands.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_layer_stack.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "depth_combine.h"
#include "scripts/session_script.h"
#include "document/layers/selected_layers.h"
#include "tbx_fixed.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/masks/mask_rows.h"
#include "selection/selection_clearing.h"
#include "selection/selection_outline.h"
#include "selection/floating/floating_commands.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_rasterising.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/text_rendering.h"
#include "Tiles/tile_manager.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kCompositeAbsorb = 1;
constexpr int32_t kLastProgress = 0xFFFF;
constexpr int16_t kDropProgressList = 1;
constexpr int16_t kDropProgressTitle = 346;

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }

void set_current(canvas* c, cruiser* item) { c->set_current_layer(item); }

void recompute_group(cruiser* group) {
  if (group && group->kind == kind_group)
    recompute_group_bounds(group);
}

// One pixel of a floating selection s over its holder's pixel d, at coverage weight u (15 bits).
uint32_t merge_pixel(uint32_t s, uint32_t d, uint32_t opacity, int16_t method) {
  const uint32_t x = s >> 24;
  const uint32_t a_full = opacity * (255 - x) + 256;
  const uint32_t u = a_full >> 9;
  if (u == 0) return d;
  if ((d >> 24) == 255) return s;
  const uint32_t a = a_full >> 16;
  if (a == 0) return d;
  uint32_t ch[3] = {(d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF};
  const uint32_t src[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
  const uint32_t m = d >> 24;
  if (m != 0)
    for (uint32_t& c : ch) c = 255 - (((255 - c) * 257 * (255 - m) + 0x8000) >> 16);
  const uint32_t t = 255 - m;
  uint32_t top;
  if (a == 255 || t == 0)
    top = 255 - a;
  else if (t == 255)
    top = 0;
  else
    top = (255 - a) - (((255 - a) * t * 257 + 0x8000) >> 16);
  const AbsorptionDensityTables& dyes = absorption_density_tables();
  for (int i = 0; i < 3; ++i) {
    if (method == kCompositeAbsorb && dyes.absorption && dyes.density) {
      const int32_t sum = dyes.absorption[ch[i]] + ((dyes.absorption[src[i]] * static_cast<int32_t>(u) + 0x4000) >> 15);
      ch[i] = dyes.density[std::max(sum, 0)];
    } else {
      const int32_t diff = static_cast<int32_t>(src[i]) - static_cast<int32_t>(ch[i]);
      ch[i] = static_cast<uint32_t>(static_cast<int32_t>(ch[i]) + ((diff * static_cast<int32_t>(u)) >> 15));
    }
  }
  if (top != 0 && top != 255) {
    top = std::min({top, ch[0], ch[1], ch[2]});
    const uint32_t e = 0x7F8000 / (255 - top);
    for (uint32_t& c : ch) c = (e * c - e * top + 0x4000) >> 15;
  }
  return top << 24 | (ch[0] & 0xFF) << 16 | (ch[1] & 0xFF) << 8 | (ch[2] & 0xFF);
}

// The layer's layer mask scales its coverage (255 - transparency) by mask / 256.
void apply_layer_mask(const cruiser& l, int16_t canvas_row, int16_t canvas_left, std::vector<uint32_t>& row) {
  const LayerMask* m = l.layer_mask;
  if (!m || !m->enabled || !m->mask_plane.in_use()) return;
  std::vector<uint8_t> values(row.size());
  layer_mask_get_row(m, canvas_row, canvas_left, static_cast<int32_t>(row.size()), values.data());
  for (size_t i = 0; i < row.size(); ++i) {
    const uint32_t a = row[i] >> 24;
    if (a == 255) continue;
    const uint32_t scaled = 255 - ((values[i] * (255 - a)) >> 8);
    row[i] = (row[i] & 0x00FFFFFF) | (scaled << 24);
  }
}

// Takes an item out of the stack as a drop does: it stops being the paint target and the current
// layer, and the group that held it fits its members again.
void take_out_of_stack(canvas* c, cruiser* item) {
  if (paint_target == item) clear_paint_target();
  cruiser* parent = find_layer_parent_group(*c, item);
  list_unlink(item->link);
  if (parent != c) recompute_group(parent);
  if (c->current_layer == item) set_current(c, nullptr);
}

// Notes an item's place at the front of the record's list (undo puts the items back from the
// first entry on, so the last one taken out goes back first) and keeps the item in the record.
void keep_in_record(UndoRecord* r, cruiser* item, ListNode* after) {
  if (!r || !note_moved_item(r, item, after, nullptr)) return;
  ListNode* entry = r->moved_items.prev;
  list_unlink(*entry);
  list_prepend(r->moved_items, *entry);
}

void hold_in_record(UndoRecord* r, cruiser* item) {
  if (!r) {
    release_cruiser(item);
    return;
  }
  if (r->held_layers.next == nullptr) list_head_init(r->held_layers);
  list_prepend(r->held_layers, item->link);
}

// The canvas's mask (its colour plane's top byte, 0 fully selected) takes up the coverage of the
// dropped pixels: wherever one is less transparent than the mask there, its top byte goes in.
void take_coverage_into_mask(uint32_t* canvas_row, const uint32_t* dropped, int16_t w) {
  for (int16_t i = 0; i < w; ++i)
    if ((dropped[i] >> 24) < (canvas_row[i] >> 24))
      canvas_row[i] = (canvas_row[i] & 0x00FFFFFFu) | (dropped[i] & 0xFF000000u);
}

// Before a drop with drop_with_mask on: what the drop selects is the dropped pixels alone, and
// taking the step back gives back the selection it replaces (with_undo: the newest record, a
// canvas record of the drop, keeps it).
void clear_selection_for_drop(canvas* c, bool with_undo) {
  if (with_undo) keep_selection_in_undo(c, selection_clearing_area(c));
  clear_canvas_selection(c);
}

// Composites a picture's pixels into the canvas inside their overlap, through the layer mask of
// owner (the picture itself, or the shape or text a temporary layer was made from). With
// drop_with_mask on, the canvas's mask takes up the coverage of what is dropped.
bool composite_pixels(canvas* c, cruiser* item, const cruiser* owner, uint16_t start, uint16_t end) {
  auto* l = dynamic_cast<picture*>(item);
  IPictureDatabase* source = l ? l->plane_database(plane_colour) : nullptr;
  IPictureDatabase* target = c->plane_database(plane_colour);
  if (!source || !target) return false;
  ShortRect area;
  if (!tbx_intersect_rect(&c->bounds, &item->bounds, &area)) return true;
  const int16_t w = width_of(area);
  // The relief goes down with the paint when both carry a depth plane. Watercolour and liquid ink
  // layers keep their pigment and ink in that member, never a relief.
  const bool own_depth = item->kind != kind_watercolour_layer && item->kind != kind_liquid_ink_layer;
  IPictureDatabase* source_depth =
      own_depth && l->planes[plane_depth].in_use() ? l->plane_database(plane_depth) : nullptr;
  IPictureDatabase* target_depth = c->planes[plane_depth].in_use() ? c->plane_database(plane_depth) : nullptr;
  const bool with_depth = source_depth && target_depth;
  std::vector<uint32_t> s, d, raw;
  try {
    s.resize(static_cast<size_t>(w));
    d.resize(static_cast<size_t>(w));
    if (with_depth) raw.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  setup_picture_combine(l, false);
  const FloatCombineProc combine = IRIP::GetFloatCombineProc();
  if (!combine) return false;
  const auto* as_layer = dynamic_cast<const layer*>(l);
  depth_combine_setup(as_layer ? as_layer->depth_composite_method : static_cast<int16_t>(surfacer::depth_ignore));
  const bool take_coverage = drop_with_mask() != 0;
  const int32_t rows = area.bottom - area.top;
  const int32_t step = (end - start + rows / 2) / rows;
  int32_t at = start;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    const auto row = static_cast<int16_t>(y - item->origin_v);
    const auto column = static_cast<int16_t>(area.left - item->origin_h);
    get_row_with_wet_paint(l, row, column, w, s.data());
    apply_layer_mask(*owner, y, area.left, s);
    target->pb_get(y, area.left, w, d.data());
    IRIP::SetCombineCoordinates(area.left, y);
    combine(d.data(), s.data(), w);
    if (take_coverage) take_coverage_into_mask(d.data(), s.data(), w);
    target->pb_put(y, area.left, w, d.data());
    if (with_depth) {
      source_depth->pb_get(row, column, w, s.data());
      target_depth->pb_get(y, area.left, w, d.data());
      source->pb_get(row, column, w, raw.data());
      call_depth_combine_proc(d.data(), s.data(), raw.data(), 0, w);
      // A depth plane holds 16-bit heights.
      for (uint32_t& v : d) v = (v & surfacer::kDepthWeightMask) | std::min<uint32_t>(v & surfacer::kDepthHeightMask, 0xFFFF);
      target_depth->pb_put(y, area.left, w, d.data());
    }
    // The answer is not used: a drop runs to its end.
    set_progress(static_cast<uint16_t>(std::min<int32_t>(at, kLastProgress)), true);
    at += step;
  }
  return true;
}

// A shape has pixels to drop when it has more than one point and is filled, or stroked with a
// width; a text when it holds characters and shows them or their shadow.
bool item_has_drop_pixels(const cruiser* item) {
  if (item->kind == kind_shape) {
    const auto* s = dynamic_cast<const shape*>(item);
    if (!s || s->point_count == 1) return false;
    return (s->flags & SHAPE_FILL) || ((s->flags & SHAPE_STROKE) && static_cast<int32_t>(s->stroke_width) > 0);
  }
  const auto* t = dynamic_cast<const text_cruiser*>(item);
  const TextRecord* r = t ? t->text_record : nullptr;
  if (!r || text_is_empty(item)) return false;
  return r->opacity != 0.0f || (r->shadow_method != 0 && r->shadow_opacity != 0.0f);
}

// A shape or a text is drawn into temporary image layers (the shape's fill and stroke; the
// text and its shadow, in the order the shadow mode lays them) and each is composited through
// the item's layer mask, then released.
bool composite_item_through_layers(canvas* c, cruiser* item, uint16_t start, uint16_t end) {
  if (!item_has_drop_pixels(item)) return false;
  update_canvas_rect(c, item, nullptr, true, true);
  ITileManager& tiles = ITileManager::instance();
  if (!tiles.memory_prep(tiles.GetDesiredFreeMem())) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  layer* first = nullptr;
  layer* second = nullptr;
  bool made = false;
  if (item->kind == kind_shape) {
    made = rasterize_shape_to_layers(item, &first, &second);
  } else {
    layer* main = nullptr;
    layer* shadow = nullptr;
    bool shadow_first = true;
    made = rasterize_text_to_layers(item, &main, &shadow, &shadow_first);
    first = shadow_first ? shadow : main;
    second = shadow_first ? main : shadow;
  }
  if (!made) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // The first layer takes the first half of the progress range, the second the rest.
  const auto middle = static_cast<uint16_t>((start + end) / 2);
  const bool any_first = first && composite_pixels(c, first, item, start, middle);
  const bool any_second = second && composite_pixels(c, second, item, middle, end);
  if (first) release_cruiser(first);
  if (second) release_cruiser(second);
  return any_first || any_second;
}

// After a drop with drop_with_mask on, the canvas's mask holds the dropped coverage: it is traced
// and becomes the selection in force.
void select_dropped_pixels(canvas* c) {
  canvas* was = current_canvas;
  current_canvas = c;
  show_marquee(c, false);
  rebuild_marquee_outline(nullptr);
  current_canvas = was;
  if (!c->selection_state.mask_selection) return;
  c->selection_active = 1;
  apply_draw_mode(c, 2);
  show_marquee(c, true);
}

}  // namespace

bool commit_layer_into_lower(canvas* c, cruiser* item, bool keep) {
  if (!c) return false;
  cruiser* l_item = item ? item : c->current_layer;
  auto* l = dynamic_cast<layer*>(l_item);
  if (!l || l->kind != kind_image_layer) return false;
  auto* h = dynamic_cast<layer*>(find_layer_parent_group(*c, l));
  if (!h || static_cast<picture*>(h) == c || h->kind != kind_image_layer) return false;
  IPictureDatabase* source = l->plane_database(plane_colour);
  IPictureDatabase* target = h->plane_database(plane_colour);
  if (!source || !target) return false;

  update_canvas_rect(c, l, nullptr, true, true);
  const bool select_merged = drop_with_mask() != 0;
  // Drop and Select changes two pictures, the holder and the canvas's mask: one step for both.
  std::optional<UndoGroupScope> one_step;
  if (select_merged) one_step.emplace(c, kDropOpcode);
  if (!begin_layer_undo(c, h, false, kDropOpcode, nullptr)) {
    error_alert(kAlertCannotUndo);
    return false;
  }
  UndoRecord* r = newest_undo_record(c);
  // The area in the holder's coordinates, clipped to it.
  ShortRect area = l->bounds;
  tbx_offset_rect(&area, static_cast<int16_t>(-h->origin_h), static_cast<int16_t>(-h->origin_v));
  const ShortRect holder{0, 0, h->height, h->width};
  if (!tbx_intersect_rect(&area, &holder, &area)) area = ShortRect{};
  if (!tbx_rect_is_empty(&area)) save_rect_tiles_for_undo(c, h, area, false);
  if (select_merged) {
    // The holder's record keeps only its pixels: the selection the drop replaces, and the mask
    // the merged coverage goes into, are kept by a canvas record of the same step.
    if (r && begin_canvas_undo(c, false, kDropOpcode, nullptr)) {
      keep_selection_in_undo(c, selection_clearing_area(c));
      checkpoint_more_rect(c, tbx_moved_rect(area, h->origin_h, h->origin_v), false);
    }
    clear_selection_for_drop(c, false);
  }
  IPictureDatabase* mask = select_merged ? c->plane_database(plane_colour) : nullptr;
  if (!tbx_rect_is_empty(&area)) {
    const int16_t w = width_of(area);
    std::vector<uint32_t> s(static_cast<size_t>(w)), d(static_cast<size_t>(w));
    const uint32_t opacity = l->attributes.opacity;
    // The columns of the area that lie on the canvas, for its mask.
    const int32_t first = std::max<int32_t>(0, -(area.left + h->origin_h));
    const int32_t last = std::min<int32_t>(w, c->width - (area.left + h->origin_h));
    for (int16_t y = area.top; y < area.bottom; ++y) {
      source->pb_get(static_cast<int16_t>(y + h->origin_v - l->origin_v),
                     static_cast<int16_t>(area.left + h->origin_h - l->origin_h), w, s.data());
      target->pb_get(y, area.left, w, d.data());
      for (int16_t i = 0; i < w; ++i) d[i] = merge_pixel(s[i], d[i], opacity, l->composite_method);
      target->pb_put(y, area.left, w, d.data());
      const int32_t canvas_row = y + h->origin_v;
      if (!mask || canvas_row < 0 || canvas_row >= c->height || first >= last) continue;
      const auto n = static_cast<int16_t>(last - first);
      const auto column = static_cast<int16_t>(area.left + h->origin_h + first);
      mask->pb_get(static_cast<int16_t>(canvas_row), column, n, d.data());
      take_coverage_into_mask(d.data(), s.data() + first, n);
      mask->pb_put(static_cast<int16_t>(canvas_row), column, n, d.data());
    }
  }
  if (!keep && r) {
    r->kind = undo_drop;
    r->second_object = l;
    note_moved_item(r, l, l->link.prev, nullptr);
    list_unlink(l->link);
    hold_in_record(r, l);
    set_current(c, h);
    rebuild_channels_list();
    refresh_layer_controls(true);
  }
  end_undo_checkpoint();
  update_layer_bounds(h, false);
  if (select_merged) select_dropped_pixels(c);
  update_menu_state();
  if (!keep) update_canvas_rect(c, h, nullptr, true, true);
  return true;
}

bool composite_layer_into_canvas(canvas* c, cruiser* item, uint16_t start, uint16_t end) {
  if (!c || !item) return false;
  switch (item->kind) {
    case kind_group: {
      auto* g = dynamic_cast<cruiser_group*>(item);
      if (!g) return false;
      // The members share the range in equal rounded parts.
      const int32_t n = list_count(&g->children);
      const int32_t step = n ? (end - start + n / 2) / n : 0;
      bool any = false;
      int32_t i = 0;
      for (ListNode* node = g->children.next; node && node != &g->children; node = node->next, ++i) {
        const auto from = static_cast<uint16_t>(std::min<int32_t>(start + i * step, kLastProgress));
        const auto to = static_cast<uint16_t>(std::min<int32_t>(start + (i + 1) * step, kLastProgress));
        any = composite_layer_into_canvas(c, cruiser::from_link(node), from, to) || any;
      }
      return any;
    }
    case kind_shape:
    case kind_text:
      return composite_item_through_layers(c, item, start, end);
    default:
      return composite_pixels(c, item, item, start, end);
  }
}

void drop_selected_layers(canvas* c, bool with_undo) {
  if (!c) return;
  const uint8_t recording = recording_suspended;
  recording_suspended = 1;
  cruiser* current = c->current_layer;
  if (c->is_canvas && current && c->get_doc_window())
    deselect_all_layers(c);

  // The layers from the bottom of the stack up, as they are composited (groups are entered,
  // not counted), and the union of their bounds.
  std::vector<cruiser*> layers;
  ShortRect united{};
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next()) {
    if (item->kind == kind_group) continue;
    if (layers.empty())
      united = item->bounds;
    else
      tbx_union_rect(&united, &item->bounds, &united);
    layers.push_back(item);
  }

  UndoRecord* r = nullptr;
  if (with_undo) {
    if (!begin_undo_record(c, undo_drop, kDropAllOpcode, false)) {
      error_alert(kAlertCannotUndo);
      recording_suspended = recording;
      update_menu_state();
      return;
    }
    r = newest_undo_record(c);
    r->second_object = current;
    keep_canvas_depth_in_undo(c);
    ShortRect saved;
    const ShortRect whole{0, 0, c->height, c->width};
    if (tbx_intersect_rect(&united, &whole, &saved)) checkpoint_more_rect(c, saved, false);
  }

  unsigned char title[256] = {0};
  get_indexed_pstring(title, kDropProgressList, kDropProgressTitle);
  begin_progress(title);
  // Each layer's share of the progress, 16.16.
  const int32_t share = layers.empty() ? 0 : 0x10000 / static_cast<int32_t>(layers.size());
  int32_t at = 0;
  for (cruiser* n : layers) {
    ListNode* after = n->link.prev;
    const auto from = static_cast<uint16_t>(std::min<int32_t>(at, kLastProgress));
    const auto to = static_cast<uint16_t>(std::min<int32_t>(at + share, kLastProgress));
    at += share;
    if (!(n->flags & kItemHidden)) {
      composite_layer_into_canvas(c, n, from, to);
      set_document_changed(c->document_changed, true);
      update_canvas_rect(c, n, nullptr, true, true);
    }
    take_out_of_stack(c, n);
    keep_in_record(r, n, after);
    hold_in_record(r, n);
  }
  end_progress();
  if (c->current_layer)
    deselect_all_layers(c);

  // What is left are the groups the drop emptied, groups inside them included: they go into the
  // record as well, and a group that was current stops being so, as a dropped layer does, instead
  // of staying current outside the stack for the next new layer to go into.
  if (r) {
    while (!list_head_empty(c->children)) {
      ListNode* node = c->children.next;
      cruiser* item = cruiser::from_link(node);
      list_unlink(*node);
      keep_in_record(r, item, &c->children);
      hold_in_record(r, item);
    }
    if (c->current_layer) set_current(c, nullptr);
  }
  recording_suspended = recording;
  if (r) end_undo_checkpoint();
  update_menu_state();
}

namespace {

// The drop walk's state: one drop of the selected layers at a time.
struct DropWalk {
  canvas* target = nullptr;
  UndoRecord* record = nullptr;
  int32_t count = 0;
  ShortRect united{};
  int32_t progress = 0;  // 16.16: where the next layer's share of the progress starts
  int32_t step = 0;
  std::vector<cruiser*> dropped;  // left the stack without an undo record: released after the walk
};
DropWalk drop_walk;

constexpr int16_t kDropSelectedProgressTitle = 345;

void record_drop_of_layer() {
  const ScriptRecordHeader header{kDropOpcode, 0, 10};
  const int16_t masked = 1;
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&masked, sizeof masked, kScriptWords);
}

// with_undo: the layer's place goes into the record, and the layer with it once it left.
void drop_layer(cruiser* item, bool with_undo) {
  canvas* c = drop_walk.target;
  if (!c || !item) return;
  ListNode* after = item->link.prev;
  // A group kept in the stack gives its pixels and stays: its place needs no undo.
  const bool kept = item->kind == kind_group && item->keep_in_stack();
  if (with_undo && !kept) keep_in_record(drop_walk.record, item, after);
  const auto from = static_cast<uint16_t>(std::min<int32_t>(drop_walk.progress, kLastProgress));
  const auto to = static_cast<uint16_t>(std::min<int32_t>(drop_walk.progress + drop_walk.step, kLastProgress));
  composite_layer_into_canvas(c, item, from, to);
  set_document_changed(c->document_changed, true);
  record_drop_of_layer();
  update_canvas_rect(c, item, nullptr, true, true);
  if (!kept) take_out_of_stack(c, item);
  item->selected = 0;
  c->current_mask_enabled = c->current_mask_inverted = 0;
  set_document_changed(c->document_changed, true);
  if (with_undo && !kept) hold_in_record(drop_walk.record, item);
  if (!with_undo && !kept) drop_walk.dropped.push_back(item);
  drop_walk.progress += drop_walk.step;
}

}  // namespace

void count_layer(cruiser*) { ++drop_walk.count; }

void union_layer_bounds(cruiser* item) {
  if (!item) return;
  if (drop_walk.count++ == 0)
    drop_walk.united = item->bounds;
  else
    tbx_union_rect(&drop_walk.united, &item->bounds, &drop_walk.united);
}

void drop_layer_with_undo(cruiser* item) { drop_layer(item, true); }

void drop_layer_plain(cruiser* item) { drop_layer(item, false); }

bool drop_all_selected_layers(canvas* c, bool with_undo) {
  if (!c) return false;
  // One invocation merges a floating selection hanging on its layer, or drops the selection.
  if (commit_layer_into_lower(c, nullptr, false)) return true;
  canvas* const saved_current = current_canvas;
  current_canvas = c;  // the walks go over this canvas's selected layers
  drop_walk = DropWalk{};
  drop_walk.target = c;
  for_each_selected_layer(count_layer);
  if (drop_walk.count == 0) {
    current_canvas = saved_current;
    return false;
  }
  drop_walk.step = tbx_fixed_ratio(1, static_cast<int16_t>(std::min<int32_t>(drop_walk.count, 0x7FFF)));
  drop_walk.count = 0;
  for_each_selected_layer(union_layer_bounds);
  const uint8_t recording = suspend_recording();
  const bool select_dropped = drop_with_mask() != 0;
  if (with_undo) {
    if (!begin_undo_record(c, undo_drop, kDropOpcode, false)) {
      error_alert(kAlertCannotUndo);
      set_recording_suspended(recording);
      update_menu_state();
      current_canvas = saved_current;
      return false;
    }
    drop_walk.record = newest_undo_record(c);
    drop_walk.record->second_object = c->current_layer;
    keep_canvas_depth_in_undo(c);
    ShortRect saved;
    const ShortRect whole{0, 0, c->height, c->width};
    if (tbx_intersect_rect(&drop_walk.united, &whole, &saved)) checkpoint_more_rect(c, saved, false);
    // Taking the drop back gives back the selection it replaces, and redoing it the dropped one.
  }
  if (select_dropped) clear_selection_for_drop(c, with_undo);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, kDropProgressList, kDropSelectedProgressTitle);
  begin_progress(title);
  for_each_selected_layer(with_undo ? drop_layer_with_undo : drop_layer_plain);
  end_progress();
  if (select_dropped) select_dropped_pixels(c);
  if (drop_walk.record) end_undo_checkpoint();
  rebuild_channels_list();
  refresh_layer_controls(true);
  refresh_layers_palette();
  if (c->current_layer) deselect_all_layers(c);
  set_recording_suspended(recording);
  for (cruiser* item : drop_walk.dropped) release_cruiser(item);
  drop_walk = DropWalk{};
  current_canvas = saved_current;
  update_menu_state();
  return true;
}
