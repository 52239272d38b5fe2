#include "document/undo/undo_checkpoint.h"

#include <algorithm>

#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pool.h"
#include "effects/underpainting.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/frisket.h"
#include "selection/mask_channels.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_manager.h"
#include "tools/stroke_anchor.h"

int32_t undo_tiles_not_saved = 0;
uint8_t user_abort_requested = 0;

namespace {

constexpr int16_t kMaskTileColumns = 960;

bool is_paintable_layer(const cruiser* item) {
  return item && (item->kind == kind_image_layer || item->kind == kind_watercolour_layer ||
                  item->kind == kind_liquid_ink_layer);
}

bool temp_file_open() { return IRIP::GetTileManager().GetTempFileOpen(); }

void discard_redo_list(canvas* c) {
  while (!list_head_empty(c->redo_records)) {
    ListNode* n = c->redo_records.next;
    list_unlink(*n);
    UndoRecord* r = undo_record_from_link(n);
    r->link.next = r->link.prev = nullptr;
    free_undo_record(r);
  }
}

// Takes a record from the pool and makes it the canvas's newest. The redo list ends; the record
// holds it until the step is kept or taken back unmade.
UndoRecord* take_record(canvas* c, int16_t kind, int16_t operation) {
  const int16_t group = static_cast<int16_t>(c->undo_group);
  if (UndoRecord* previous = newest_undo_record(c); previous && (group == 0 || previous->group != group))
    let_kept_steps_go(c, 1);
  UndoRecord* r = allocate_undo_record_ending_redo(c);
  if (!r) {
    discard_redo_list(c);
    return nullptr;
  }
  r->group = group;
  r->kind = kind;
  r->operation = operation;
  r->time_stamp = tbx_ticks_since_start();
  list_prepend(c->undo_records, r->link);
  for (ListHead* h : {&r->held_layers, &r->moved_items, &r->picture_nodes, &r->sub_records,
                      &r->shape_snapshots, &r->shape_attribute_snapshots, &r->mosaic_tiles,
                      &r->mosaic_colours})
    list_head_init(*h);
  return r;
}

// A copy of the plane's size and kind, held by one new share; left empty when the engine cannot
// make it (saves and frees skip it then).
void make_copy(picture_database& copy, const picture_database& like, int16_t w, int16_t h,
               canvas* owner) {
  copy.release();
  IPictureDatabase* model = like.database();
  if (!model) return;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(w, h, model);
  if (!db) return;
  if (copy.adopt(db, owner)) copy.created = like.created;
}

// The common body of the canvas and layer records (kind 1).
bool begin_planes_undo(canvas* c, picture* target, bool selection_mode, int16_t operation,
                       SelectionObject* object, bool layer) {
  end_undo_checkpoint();
  // The layer's pixels are about to change (a stroke, a plug-in's writes), kept for undo or not:
  // its bounds follow them at the idle time.
  if (layer && !selection_mode) mark_layer_bounds_stale(target);
  if (!c || c->undo_off) return false;
  if (layer && !target) return false;
  if (layer) target->untouched = 0;
  UndoRecord* r = take_record(c, undo_pixels, operation);
  if (!r) return false;
  int16_t h = target->height, w = target->width;
  SelectionObject* o = object ? object : c->selection_state.active;
  if (selection_mode && o && o->channel) {
    if (!layer && (o->type == 4 || o->type == 2)) {
      r->mask_holder = o->channel;
      if (o->type == 4) {
        const ShortRect b = mask_bounds_in_canvas(*o->channel);
        w = static_cast<int16_t>((c->width - b.left + 3) / 4);
        h = static_cast<int16_t>(c->height - b.top);
      } else {
        w = static_cast<int16_t>((c->width + 3) / 4);
      }
    } else if (layer && (o->type == 4 || (o->type == 3 && o->layer == target))) {
      r->mask_holder = o->channel;
      w = static_cast<int16_t>((target->width + 3) / 4);
    }
  }
  r->building = 1;
  make_copy(r->planes[0], r->mask_holder ? r->mask_holder->mask_plane : target->planes[0], w, h,
            c);
  for (int i = 0; i < 4; ++i) {
    r->plane_saved[i] = 0;
    if (selection_mode) continue;
    const picture_database& p = target->planes[i + 1];
    if (!p.in_use() || (i == 3 && r->mask_holder)) continue;
    r->plane_saved[i] = 1;
    make_copy(r->planes[i + 1], p, w, h, c);
  }
  r->building = 0;
  r->tiles_aliased = temp_file_open() ? 1 : 0;
  r->owner = c;
  r->target = target;
  r->saved_bounds = target->bounds;
  r->selection = selection_mode ? 1 : 0;
  r->saved_stroke_anchor[0] = last_stroke_point[0];
  r->saved_stroke_anchor[1] = last_stroke_point[1];
  r->layer_record = 0;
  r->stroke = 0;
  r->first_object = r->second_object = nullptr;
  r->plugin_name = nullptr;
  if (layer) {
    r->saved_height = target->height;
    r->saved_width = target->width;
    r->saved_frame_h = target->frame_h;
    r->saved_frame_v = target->frame_v;
    r->saved_origin_h = target->origin_h;
    r->saved_origin_v = target->origin_v;
    r->layer_record = 1;
  }
  update_undo_availability();
  return true;
}

ShortRect whole(const picture* p) { return ShortRect{0, 0, p->height, p->width}; }

void copy_selection_flags(canvas* c, UndoRecord* r) {
  r->selection = 1;
  r->saved_mask_bounds = c->mask_bounds;
  r->short_values[2] = c->selection_state.draw_mode;
  r->short_values[1] = c->selection_state.marquee_shown;
  if (!list_head_empty(c->frisket_list)) {
    save_selection_to_undo(c);
    if (c->selection_state.marquee_shown) r->saved_marquee = c->selection_state.marquee;
  }
}

}  // namespace

UndoRecord* newest_undo_record(canvas* c) {
  if (!c || list_head_empty(c->undo_records)) return nullptr;
  return undo_record_from_link(c->undo_records.next);
}

uint32_t newest_undo_order(canvas* c) {
  const UndoRecord* r = newest_undo_record(c);
  return r ? r->taken_order : 0;
}

UndoRecord* undo_record_taken_after(canvas* c, uint32_t order) {
  UndoRecord* r = newest_undo_record(c);
  return r && r->taken_order != order ? r : nullptr;
}

bool begin_undo_record(canvas* c, int16_t kind, int16_t operation, bool with_wet_copy) {
  end_undo_checkpoint();
  if (!c || c->undo_off) return false;
  UndoRecord* r = take_record(c, kind, operation);
  if (!r) return false;
  if (is_pixel_undo_kind(kind)) {
    r->building = 1;
    make_copy(r->planes[0], c->planes[0], c->width, c->height, c);
    r->building = 0;
  }
  r->tiles_aliased = temp_file_open() ? 1 : 0;
  r->plane_saved[0] = r->plane_saved[1] = r->plane_saved[3] = 0;
  r->target = c;
  r->owner = c;
  r->saved_bounds = c->bounds;
  r->layer_record = r->stroke = 0;
  r->saved_masking[0] = c->current_mask_enabled;
  r->saved_masking[1] = c->current_mask_inverted;
  r->selection = 0;
  r->first_object = r->second_object = nullptr;
  r->plugin_name = nullptr;
  r->held_layer_mask = nullptr;
  r->second_mask_owner = nullptr;
  if (with_wet_copy && c->wet_layer && c->planes[plane_wet_1].in_use()) {
    r->plane_saved[2] = 1;
    r->building = 1;
    make_copy(r->planes[3], c->planes[plane_wet_1], c->width, c->height, c);
    r->building = 0;
  } else {
    r->plane_saved[2] = 0;
  }
  update_undo_availability();
  return true;
}

bool begin_canvas_undo(canvas* c, bool selection_mode, int16_t operation,
                       SelectionObject* object) {
  return begin_planes_undo(c, c, selection_mode, operation, object, false);
}

bool begin_layer_undo(canvas* c, picture* layer, bool selection_mode, int16_t operation,
                      SelectionObject* object) {
  return begin_planes_undo(c, layer, selection_mode, operation, object, true);
}

cruiser* begin_layer_list_undo(int16_t operation, canvas* c) {
  if (!c) c = current_canvas;
  if (!c) return nullptr;
  begin_layer_list_undo(operation, c, c->current_layer);
  return c->current_layer;
}

void begin_layer_list_undo(int16_t operation, canvas* c, cruiser* chosen_before) {
  if (c && begin_undo_record(c, undo_layer_list, operation, false)) newest_undo_record(c)->second_object = chosen_before;
}

void save_rect_tiles_for_undo(canvas* c, picture* t, ShortRect rect, bool mask_mode) {
  if (!c || !t) return;
  // The picture's pixels are about to change, current layer or not, in this document's window
  // or another's: its thumbnail is made again from them at the Layers palette's next refresh.
  if (c->thumbnails) c->thumbnails->ForgetLayer(t);
  Layers::Instance().MarkThumbnailsChanged(t);
  // So are its bounds, from the new pixels at the idle time: an effect or a fill may empty or
  // spread what the layer covers.
  if (!mask_mode) mark_layer_bounds_stale(t);
  if (c->undo_off) return;
  UndoRecord* r = newest_undo_record(c);
  if (!r) return;
  int32_t top = std::max<int32_t>(rect.top, 0), left = std::max<int32_t>(rect.left, 0);
  int32_t bottom = std::min<int32_t>(rect.bottom, t->height);
  int32_t right = std::min<int32_t>(rect.right, t->width);
  if (bottom <= top || right <= left) return;
  if (mask_mode && r->mask_holder) {
    SelectionObject* o = c->selection_state.active;
    if (o && o->type == 4) {
      top -= r->mask_holder->bounds.top;
      bottom -= r->mask_holder->bounds.top;
      left -= r->mask_holder->bounds.left;
      right -= r->mask_holder->bounds.left;
    }
    save_plane_tiles_for_undo(r->mask_holder->mask_plane, r->planes[0], r->tiles_aliased != 0, top / RIP::kTileSide, left / kMaskTileColumns,
               (bottom - 1) / RIP::kTileSide, (right - 1) / kMaskTileColumns);
    return;
  }
  const int32_t r0 = top / RIP::kTileSide, c0 = left / RIP::kTileSide;
  const int32_t r1 = (bottom - 1) / RIP::kTileSide, c1 = (right - 1) / RIP::kTileSide;
  save_plane_tiles_for_undo(t->planes[0], r->planes[0], r->tiles_aliased != 0, r0, c0, r1, c1);
  for (int i = 0; i < 4; ++i)
    if (r->plane_saved[i]) save_plane_tiles_for_undo(t->planes[i + 1], r->planes[i + 1], r->tiles_aliased != 0, r0, c0, r1, c1);
}

void checkpoint_canvas_rect(canvas* c, const ShortRect& rect, bool selection_mode,
                            int16_t operation) {
  if (begin_canvas_undo(c, selection_mode, operation, nullptr))
    save_rect_tiles_for_undo(c, c, rect, selection_mode);
}

void checkpoint_canvas_pixels(canvas* c, const ShortRect& rect, int16_t operation) {
  if (begin_canvas_undo(c, false, operation, nullptr)) save_rect_tiles_for_undo(c, c, rect, false);
}

void checkpoint_more_rect(canvas* c, const ShortRect& rect, bool mask_mode) {
  save_rect_tiles_for_undo(c, c, rect, mask_mode);
}

void keep_canvas_depth_in_undo(canvas* c) {
  UndoRecord* r = c ? newest_undo_record(c) : nullptr;
  const int saved = plane_depth - 1;
  if (!r || r->target != c || r->plane_saved[saved] || !c->planes[plane_depth].in_use()) return;
  r->building = 1;
  make_copy(r->planes[plane_depth], c->planes[plane_depth], c->width, c->height, c);
  r->building = 0;
  r->plane_saved[saved] = r->planes[plane_depth].in_use() ? 1 : 0;
}

void checkpoint_more_picture_rect(canvas* c, picture* target, const ShortRect& rect,
                                  bool mask_mode) {
  save_rect_tiles_for_undo(c, target, rect, mask_mode);
}

namespace {
void checkpoint_layer(canvas* c, picture* layer, const ShortRect* rect, bool selection_mode,
                      int16_t operation) {
  if (!c || !is_paintable_layer(layer)) return;
  if (!begin_layer_undo(c, layer, selection_mode, operation, nullptr)) return;
  save_rect_tiles_for_undo(c, layer, rect ? *rect : whole(layer), selection_mode);
}
picture* current_picture_layer(canvas* c) {
  return c && is_paintable_layer(c->current_layer) ? static_cast<picture*>(c->current_layer)
                                                   : nullptr;
}
}  // namespace

void checkpoint_layer_rect(canvas* c, const ShortRect* rect, bool selection_mode,
                           int16_t operation) {
  checkpoint_layer(c, current_picture_layer(c), rect, selection_mode, operation);
}

void checkpoint_current_layer(canvas* c, const ShortRect* rect, int16_t operation) {
  checkpoint_layer(c, current_picture_layer(c), rect, false, operation);
}

void checkpoint_given_layer(canvas* c, picture* layer, const ShortRect* rect, int16_t operation) {
  checkpoint_layer(c, layer, rect, false, operation);
}

namespace {

void save_selection_into(canvas* c, UndoRecord* r) {
  cruiser* source = r->layer_record ? c->current_layer : c;
  if (r->saved_selection.prev) {
    free_frisket_list(r->saved_selection);
    r->saved_selection.next = r->saved_selection.prev = nullptr;
  }
  if (source && (source->kind == kind_image_layer || source->kind == kind_watercolour_layer)) {
    list_head_init(r->saved_selection);
    const picture* p = static_cast<const picture*>(source);
    copy_frisket_list(r->saved_selection, p->frisket_list);
  }
  r->saved_mask_bounds = c->mask_bounds;
  r->short_values[2] = c->selection_state.draw_mode;
  r->short_values[1] = c->selection_state.marquee_shown;
}

// The marquee and the in-force and rectangle flags as the selection command finds them, for
// applying the step to trade back.
void hold_selection_flags(canvas* c, UndoRecord* r) {
  if (c->selection_state.marquee_shown) r->saved_marquee = c->selection_state.marquee;
  r->saved_selection_active = c->selection_active;
  r->saved_has_sel_rect = c->has_sel_rect;
  r->selection_flags_held = 1;
}

}  // namespace

void keep_selection_in_undo(canvas* c, const ShortRect& area) {
  UndoRecord* r = c && !c->undo_off ? newest_undo_record(c) : nullptr;
  if (!r || r->target != c || r->layer_record) return;
  save_rect_tiles_for_undo(c, c, area, false);
  copy_selection_flags(c, r);
  hold_selection_flags(c, r);
}

void save_selection_to_undo(canvas* c) {
  if (!c || c->undo_off) return;
  UndoRecord* r = newest_undo_record(c);
  if (!r) {
    ++undo_tiles_not_saved;
    return;
  }
  save_selection_into(c, r);
}

void begin_selection_undo(canvas* c, int16_t operation) {
  if (!c) return;
  // The selection goes only into the step begun here: when none could be begun, the newest
  // record is an earlier step's, and its selection is what taking that step back gives.
  UndoRecord* r = nullptr;
  const bool pixel_mask = c->selection_state.pixel_mask != 0;
  if (pixel_mask) {
    if (begin_canvas_undo(c, false, operation, nullptr)) {
      r = newest_undo_record(c);
      save_rect_tiles_for_undo(c, c, whole(c), false);
    }
    if (user_abort_requested) return;
  } else if (begin_undo_record(c, undo_selection, operation, false)) {
    r = newest_undo_record(c);
  }
  if (!r) {
    if (!c->undo_off) ++undo_tiles_not_saved;
    return;
  }
  if (pixel_mask) r->selection = 1;
  save_selection_into(c, r);
  hold_selection_flags(c, r);
}

bool begin_mask_stroke_undo(canvas* c, int16_t operation) {
  if (!c || !begin_canvas_undo(c, false, operation, nullptr)) return false;
  UndoRecord* r = newest_undo_record(c);
  copy_selection_flags(c, r);
  hold_selection_flags(c, r);
  return true;
}

void begin_mask_undo(canvas* c, const ShortRect* rect, int16_t operation) {
  if (!c) return;
  const ShortRect area = rect ? *rect : c->bounds;
  if (!begin_canvas_undo(c, false, operation, nullptr)) return;
  save_rect_tiles_for_undo(c, c, area, false);
  if (user_abort_requested) return;
  UndoRecord* r = newest_undo_record(c);
  copy_selection_flags(c, r);
  // The edit may put its selection in force or take the rectangle selection away: taking it back
  // gives back whether one was in force, or the mask's selection would come back switched on.
  hold_selection_flags(c, r);
}

void begin_transform_undo(canvas* c, const ShortRect* rect, int16_t operation) {
  UndoGroupScope scope(c, operation);
  if (!c) return;
  const ShortRect area = rect ? *rect : c->bounds;
  // The tiles are saved by the layer's own data rows and columns, and a layer's data need not
  // start at the canvas's corner: the area is moved into them, and without one the transform
  // may write anywhere in the layer, so all of it is kept.
  if (picture* layer = current_picture_layer(c))
    if (begin_layer_undo(c, layer, false, operation, nullptr))
      save_rect_tiles_for_undo(c, layer, rect ? tbx_moved_rect(*rect, -layer->origin_h, -layer->origin_v) : whole(layer),
                               false);
  if (begin_canvas_undo(c, false, operation, nullptr)) save_rect_tiles_for_undo(c, c, area, false);
  if (user_abort_requested) return;
  if (UndoRecord* r = newest_undo_record(c)) copy_selection_flags(c, r);
}

void hold_layer_mask_for_undo(canvas* c, picture* layer, LayerMask* previous) {
  if (!previous) return;
  UndoRecord* newest = newest_undo_record(c);
  // The records of one operation share its group; one without a group is the newest alone.
  for (ListNode* n = newest ? c->undo_records.next : nullptr; n && n != &c->undo_records; n = n->next) {
    UndoRecord* r = undo_record_from_link(n);
    if (!r || (r != newest && (newest->group == 0 || r->group != newest->group))) break;
    if (r->kind == undo_pixels && r->layer_record && !r->stroke && r->target == layer) {
      delete_layer_mask(r->held_layer_mask);
      r->held_layer_mask = previous;
      return;
    }
  }
  delete_layer_mask(previous);
}

int32_t touch_tile_for_undo(IPictureDatabase* database, int16_t column, int16_t row, bool save,
                            IPictureDatabase* undo_copy) {
  if (!database) return 1;
  if (!save) {
    database->load_tile(column, row, true, false);
    return 0;
  }
  UndoRecord* r = newest_undo_record(current_canvas);
  if (!r) {
    ++undo_tiles_not_saved;
    return 1;
  }
  picture_database* member = nullptr;
  if (!undo_copy) {
    // The record's copy of the plane the database is: the colour plane's unless it is another
    // plane of the record's target (the water and pigment planes of a watercolour layer).
    member = &r->planes[0];
    for (int i = 0; r->target && i < 4; ++i)
      if (r->plane_saved[i] && r->target->planes[i + 1].database() == database) member = &r->planes[i + 1];
  } else {
    // A copy the caller named must still be one of the newest record's: one taken before a
    // shortage freed its record names a database that is gone.
    for (picture_database& plane : r->planes)
      if (plane.database() == undo_copy) member = &plane;
  }
  if (!member || !member->in_use()) {
    ++undo_tiles_not_saved;
    return 1;
  }
  // Making room for the copied tile can make the engine free the oldest record, which may be
  // this one: the hold keeps its copy alive until the copy is done.
  picture_database hold = *member;
  database->TouchTile(hold.database(), column, row);
  return 0;
}

void touch_tile_for_undo_callback(IPictureDatabase* database, int16_t column, int16_t row,
                                  bool save, IPictureDatabase* undo_copy) {
  touch_tile_for_undo(database, column, row, save, undo_copy);
}

void end_undo_checkpoint() {
  undo_tiles_not_saved = 0;
  photo_panel_resnapshot();
  UndoRecord* r = newest_undo_record(current_canvas);
  if (!r || !r->tiles_aliased) return;
  auto clean = [](picture_database& copy) {
    if (IPictureDatabase* db = copy.database(); db && db->IsValid())
      undo_tiles_not_saved += db->cleanup_aliased_pdb();
  };
  if (is_pixel_undo_kind(r->kind)) clean(r->planes[0]);
  for (int i = 0; i < 4; ++i)
    if (r->plane_saved[i]) clean(r->planes[i + 1]);
  undo_tiles_not_saved += clean_sub_record_copies(r);
  r->tiles_aliased = 0;
}

void save_plane_tiles_for_undo(const picture_database& source, picture_database& copy, bool tiles_aliased,
                               int32_t first_row, int32_t first_column, int32_t last_row, int32_t last_column) {
  if (!source.in_use() || !copy.in_use()) return;
  // Both shares stay alive for the call even if the engine asks for memory meanwhile.
  picture_database hold_source = source;
  picture_database hold_copy = copy;
  IPictureDatabase* live = hold_source.database();
  IPictureDatabase* saved = hold_copy.database();
  if (live->alias_db(tiles_aliased, saved, first_row, first_column, last_row, last_column) || !tiles_aliased) return;
  // The engine stops aliasing at the first tile whose write it reports failed, and it reports
  // every write failed while an earlier read or write error is still set. The tiles left unsaved
  // are copied outright instead: without them the step could not be taken back.
  for (int32_t row = first_row; row <= last_row; ++row)
    for (int32_t column = first_column; column <= last_column; ++column)
      if (!saved->GetTileControl(row * saved->GetXTiles() + column)->IsUndone())
        live->alias_db(false, saved, row, column, row, column);
}
