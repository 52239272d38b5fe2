#include "document/undo/undo_apply.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "app/graphics/cursor_registry.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_attributes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_layer_stack.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pictures.h"
#include "document/undo/undo_selection.h"
#include "document/undo/undo_shapes.h"
#include "PicDB/picture_database.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"
#include "tools/stroke_anchor.h"

ShortRect undo_redraw_rect;
uint8_t undo_render_dynamic_layer = 0;

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kOpFlipVertical = 45;
constexpr int16_t kOpFlipHorizontal = 46;

// What one application does to the kind code: the paired kinds trade codes, the rest keep theirs.
struct KindPair {
  int16_t kind;
  int16_t partner;
};
constexpr KindPair kKindPairs[] = {
    {undo_layer_added, undo_layer_deleted},
    {undo_float_selection, undo_unfloat_selection},
    {undo_undrop, undo_drop},
    {undo_ungroup, undo_group},
    {undo_wrap_in_group, undo_unwrap_from_group},
    {undo_mosaic_lay_tiles, undo_mosaic_erase_tiles},
    {undo_layer_list, undo_layer_list_redo},
    {undo_mask_added, undo_mask_deleted},
    {undo_layer_mask_added, undo_layer_mask_deleted},
    {undo_layer_mask_from_trans_inverse, undo_layer_mask_from_trans},
};

void set_inverted_empty(ShortRect& r) { tbx_set_rect(&r, 32767, 32767, -32767, -32767); }

void swap_tiles(const picture_database& live, const picture_database& copy, bool packed) {
  IPictureDatabase* a = live.database();
  IPictureDatabase* b = copy.database();
  if (!a || !a->IsValid() || !b || !b->IsValid()) return;
  Rect r{undo_redraw_rect.top, undo_redraw_rect.left, undo_redraw_rect.bottom,
         undo_redraw_rect.right};
  a->SwapTileArrays(b, packed, r);
  undo_redraw_rect = ShortRect{r.top, r.left, r.bottom, r.right};
}

// The colour plane (or the selection mask) and the saved, existing planes 2 to 5.
void swap_saved_planes(UndoRecord* r, picture* t) {
  if (r->mask_holder) {
    swap_tiles(r->mask_holder->mask_plane, r->planes[0], true);
    return;
  }
  swap_tiles(t->planes[0], r->planes[0], false);
  for (int i = 0; i < 4; ++i)
    if (r->plane_saved[i] && t->planes[i + 1].in_use())
      swap_tiles(t->planes[i + 1], r->planes[i + 1], false);
}

// Whole members trade places: shares, flag bytes and owners move, use counts stay exact.
void trade_members(picture_database& a, picture_database& b, picture_database& temporary) {
  temporary = std::move(a);
  a = std::move(b);
  b = std::move(temporary);
  rebind_plane_tiles(a);
  rebind_plane_tiles(b);
}

// A layer's mask that changed with its pixels: the mask and the one the record holds trade what
// they hold, the layer keeping its own mask record (the channel lists and an edit name it).
void exchange_held_layer_mask(UndoRecord* r, picture* t, picture_database& temporary) {
  LayerMask* live = t->layer_mask;
  LayerMask* held = r->held_layer_mask;
  if (!live || !held) return;
  trade_members(live->mask_plane, held->mask_plane, temporary);
  std::swap(live->bounds, held->bounds);
  std::swap(live->origin_h, held->origin_h);
  std::swap(live->origin_v, held->origin_v);
  std::swap(live->origin, held->origin);
  std::swap(live->fill, held->fill);
  // The layer's bounds changed back with the step; the mask lies where it lay, and fitting it to
  // them must not take that for a move.
  rest_layer_mask_on(live, t->bounds);
  forget_mask_thumbnail(live);
}

void mask_selection_follow_up(UndoRecord* r, canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  // The draw byte and the marquee flag of the side being left are what the record keeps: giving
  // back an empty frisket list clears both on the canvas, and keeping those would lose the
  // marquee and the draw mode when the step is applied again.
  const int16_t draw_mode_left = s.draw_mode;
  const uint8_t marquee_left = s.marquee_shown;
  if (r->saved_selection.prev) exchange_selection_undo_state(r, true, false);
  if (list_head_empty(c->frisket_list)) {
    s.friskets_rasterised = 0;
    rebuild_marquee_outline(&c->mask_bounds);
    // A mask given back with nothing selected in it (the state before a first mask stroke) holds
    // no selection: a played-back fill or a reselect must not take it for one.
    s.mask_selection = selection_outline_length(c) > 0 || c->has_sel_rect ? 1 : 0;
  }
  const int16_t draw_mode_given_back = r->short_values[2];
  r->short_values[2] = draw_mode_left;
  if (canvas_has_selection(c, nullptr)) {
    apply_draw_mode(c, draw_mode_given_back != 0 ? 2 : 0);
  } else {
    // Nothing was selected on the side given back: bringing its draw mode back through the
    // selection's switch would put a selection in force that was not.
    give_back_draw_mode(c, draw_mode_given_back);
  }
  const int16_t saved = r->short_values[1];
  r->short_values[1] = marquee_left;
  s.marquee_shown = static_cast<uint8_t>(saved & 0xFF);
}

void trade_selection_flags(UndoRecord* r, canvas* c) {
  std::swap(r->saved_selection_active, c->selection_active);
  std::swap(r->saved_has_sel_rect, c->has_sel_rect);
}

void exchange_marquee(UndoRecord* r, canvas* c) {
  if (tbx_rect_is_empty(&r->saved_marquee)) return;
  std::swap(r->saved_marquee, c->selection_state.marquee);
  if (c->get_doc_window())
    c->selection_state.window_marquee =
        c->doc_rect_to_visible_window_rect(&c->selection_state.marquee);
}

void exchange_planes(UndoRecord* r, picture_database& temporary) {
  canvas* c = r->owner;
  picture* t = r->target;
  if (!c || !t) return;
  exchange_marquee(r, c);
  if (!tbx_rect_is_empty(&r->saved_mask_bounds)) std::swap(r->saved_mask_bounds, c->mask_bounds);
  const bool layer_record = r->layer_record && !r->stroke;
  bool tiles_at_old_place = false;
  if (!layer_record) {
    std::swap(r->saved_stroke_anchor[0], last_stroke_point[0]);
    std::swap(r->saved_stroke_anchor[1], last_stroke_point[1]);
    set_inverted_empty(undo_redraw_rect);
    if (r->selection && r->mask_holder) {
      swap_tiles(r->mask_holder->mask_plane, r->planes[0], true);
    } else {
      swap_saved_planes(r, t);
      // The flags are traded before the follow-up: bringing back a draw mode switches the
      // selection on and shows its marquee, which the trade would then hand to the record as the
      // side being left, and the marquee would be drawn for the rectangle flag of that side.
      if (r->selection_flags_held) trade_selection_flags(r, c);
      if (r->selection && !r->mask_holder && !r->layer_record) mask_selection_follow_up(r, c);
    }
    if (t != c) tbx_offset_rect(&undo_redraw_rect, t->origin_h, t->origin_v);
  } else if (r->saved_width == t->width && r->saved_height == t->height) {
    set_inverted_empty(undo_redraw_rect);
    swap_saved_planes(r, t);
    tbx_offset_rect(&undo_redraw_rect, t->origin_h, t->origin_v);
    tiles_at_old_place = !tbx_rect_is_empty(&undo_redraw_rect);
  } else {
    if (r->mask_holder) {
      trade_members(r->mask_holder->mask_plane, r->planes[0], temporary);
    } else {
      trade_members(t->planes[0], r->planes[0], temporary);
      for (int i = 0; i < 4; ++i)
        if (r->plane_saved[i]) trade_members(t->planes[i + 1], r->planes[i + 1], temporary);
    }
    std::swap(r->saved_height, t->height);
    std::swap(r->saved_width, t->width);
    std::swap(r->saved_frame_h, t->frame_h);
    std::swap(r->saved_frame_v, t->frame_v);
  }
  if (layer_record) {
    std::swap(r->saved_origin_h, t->origin_h);
    std::swap(r->saved_origin_v, t->origin_v);
    exchange_layer_bounds(t, r->saved_bounds);
    // A step that moved the layer shows the given-back tiles at its new place, and its old place
    // shows what lies under it again: both are redrawn.
    if (tiles_at_old_place && (t->origin_h != r->saved_origin_h || t->origin_v != r->saved_origin_v)) {
      ShortRect at_new_place = undo_redraw_rect;
      tbx_offset_rect(&at_new_place, static_cast<int16_t>(t->origin_h - r->saved_origin_h),
                      static_cast<int16_t>(t->origin_v - r->saved_origin_v));
      tbx_union_rect(&undo_redraw_rect, &at_new_place, &undo_redraw_rect);
    }
    exchange_held_layer_mask(r, t, temporary);
    cruiser* g = find_top_level_group(c, t);
    if (g && g->kind == kind_group)
      recompute_group_bounds(g);
  }
}

// Kind 40: the only kind that copies pixels, row by row over the common tile-aligned area.
void exchange_applied_mask(UndoRecord* r) {
  picture* layer = static_cast<picture*>(r->first_object);
  if (!layer) return;
  std::swap(layer->layer_mask, r->held_layer_mask);
  IPictureDatabase* a = layer->planes[0].database();
  IPictureDatabase* b = r->pixel_copy.database();
  if (a && b && a->IsValid() && b->IsValid()) {
    const int32_t w = RIP::kTileSide * std::min(a->GetXTiles(), b->GetXTiles());
    const int32_t h = RIP::kTileSide * std::min(a->GetYTiles(), b->GetYTiles());
    std::unique_ptr<uint32_t[]> first(new (std::nothrow) uint32_t[w > 0 ? w : 1]);
    std::unique_ptr<uint32_t[]> second(new (std::nothrow) uint32_t[w > 0 ? w : 1]);
    if (first && second && h > 0 && w > 0 && w <= 32767) {
      for (int32_t y = 0; y < h; ++y) {
        const int16_t row = static_cast<int16_t>(y), count = static_cast<int16_t>(w);
        a->pb_get(row, 0, count, first.get());
        b->pb_get(row, 0, count, second.get());
        a->pb_put(row, 0, count, second.get());
        b->pb_put(row, 0, count, first.get());
      }
    }
  }
  // The layer's own document, which a script or a take-back can change while another is in front.
  canvas* c = r->owner;
  if (c) update_canvas_area(c, layer->bounds);
  recount_visible_masks();
  if (c) set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
}

void exchange_selection(UndoRecord* r) {
  const int16_t marquee = r->short_values[1], draw_mode = r->short_values[2];
  // The flags are traded first: friskets given back with their draw mode switch the selection
  // on, and trading after that would hand the record an in-force flag for the side being left,
  // so taking the step back again would leave a selection in force.
  if (r->owner) trade_selection_flags(r, r->owner);
  exchange_selection_undo_state(r, false, true);
  if (r->owner) exchange_marquee(r, r->owner);
  drop_draw_mode_for_front_view();
  if (canvas* c = r->owner) show_selection_without_paths(c, marquee, draw_mode);
}

cruiser* search_inside(ListHead& children, cruiser* item) {
  for (ListNode* n = children.prev; n && n != &children; n = n->prev) {
    cruiser* c = cruiser::from_link(n);
    if (c == item) return c;
    if (c->kind == kind_group || c->kind == kind_image_layer) {
      auto* g = static_cast<cruiser_group*>(c);
      if (search_inside(g->children, item)) return c;
    }
  }
  return nullptr;
}

}  // namespace

void exchange_layer_bounds(picture* p, ShortRect& kept) {
  if (!p) return;
  std::swap(p->bounds, kept);
  if (!p->is_canvas) rest_layer_mask_on(p->layer_mask, p->bounds);
}

int16_t undo_kind_after_apply(int16_t kind) {
  for (const KindPair& p : kKindPairs) {
    if (p.kind == kind) return p.partner;
    if (p.partner == kind) return p.kind;
  }
  return kind;
}

cruiser* find_top_level_group(canvas* c, cruiser* item) {
  if (!c || !item) return nullptr;
  for (ListNode* n = c->children.prev; n && n != &c->children; n = n->prev) {
    cruiser* top = cruiser::from_link(n);
    if (top == item) return nullptr;
    if (top->kind == kind_group || top->kind == kind_image_layer) {
      auto* g = static_cast<cruiser_group*>(top);
      if (search_inside(g->children, item)) return top;
    }
  }
  return nullptr;
}

void apply_undo_record(UndoRecord* r) {
  if (!r) return;
  set_cursor_by_id(kBusyCursor, 0);
  picture_database plane_temporary;
  const int16_t kind = r->kind;
  bool applied = true;
  switch (kind) {
    case undo_pixels:
      exchange_planes(r, plane_temporary);
      // A flip of the canvas noted how its layers moved; those notes run back the same way on
      // undo and on redo, the list turning round each time.
      if ((r->operation == kOpFlipVertical || r->operation == kOpFlipHorizontal) &&
          !list_head_empty(r->sub_records)) {
        exchange_shape_snapshots(r, false);
        undo_walk_sub_records(r, true);
      }
      break;
    case undo_mosaic_init:
      exchange_planes(r, plane_temporary);
      break;
    case undo_layer_list:
      exchange_shape_snapshots(r, false);
      exchange_shape_attributes(r);
      undo_walk_sub_records(r, false);
      break;
    case undo_layer_list_redo:
      exchange_shape_snapshots(r, true);
      exchange_shape_attributes(r);
      redo_walk_sub_records(r);
      break;
    case undo_float_selection:
    case undo_unfloat_selection:
    case undo_undrop:
    case undo_drop:
      exchange_planes(r, plane_temporary);
      apply_layer_stack_step(r);
      break;
    case undo_layer_added:
    case undo_layer_deleted:
    case undo_layer_order:
    case undo_distort:
    case undo_layer_exchange:
    case undo_ungroup:
    case undo_group:
    case undo_wrap_in_group:
    case undo_unwrap_from_group:
      apply_layer_stack_step(r);
      break;
    case undo_selection:
      exchange_selection(r);
      break;
    case undo_apply_layer_mask:
      exchange_applied_mask(r);
      break;
    case undo_trim:
    case undo_canvas_rotate:
    case undo_canvas_flip:
      exchange_picture_nodes(r);
      break;
    case undo_resize:
      exchange_resized_pictures(r, plane_temporary);
      break;
    case undo_layer_options:
    case undo_layer_masking:
    case undo_layer_opacity:
    case undo_layer_feather:
    case undo_mosaic_lay_tiles:
    case undo_mosaic_erase_tiles:
    case undo_mosaic_color_tiles:
    case undo_mosaic_grout_color:
    case undo_shape_attributes:
    case undo_mask_attributes:
    case undo_composite_method:
    case undo_resolution:
    case undo_mask_added:
    case undo_mask_deleted:
    case undo_layer_mask_added:
    case undo_layer_mask_deleted:
    case undo_layer_mask_from_trans_inverse:
    case undo_layer_mask_from_trans:
      apply_attribute_step(r);
      break;
    default:
      // Kind 29 and codes outside 1 to 42 leave the document and the record as they are.
      applied = false;
      break;
  }
  if (applied) {
    exchange_selection_switch(r);
    r->kind = undo_kind_after_apply(kind);
  }
  // A share still held by the plane temporary is given back.
  plane_temporary.release();
}
