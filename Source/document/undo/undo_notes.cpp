/*
 * Keeps fine-grained notes inside an undo record, one per change to a layer, its text, its planes
 * or its place, and applies them as a sequence. The note functions append to the newest record, so
 * the list runs oldest first; undo_walk_sub_records goes through it backwards and
 * redo_walk_sub_records forwards. Applying a note usually trades its contents with the document or
 * flips its kind, leaving it ready for the opposite direction. Both walks then trade the current
 * layer, refresh the channel and layer controls and bring back a kept selection.
 * release_sub_record frees what a note still holds.
 */
#include "document/undo/undo_notes.h"

#include <algorithm>
#include <new>
#include <utility>

#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/cruiser.h"
#include "document/tree/cruiser_plugin.h"
#include "PicDB/picture_database.h"
#include <cstring>
#include "document/layers/dynamic_layers.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_selection.h"
#include "effects/shape_point_offsets.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "selection/layer_moves.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "text/text_layer_records.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/text_curve_script.h"
#include "text/text_palette.h"
#include "text/text_snapshots.h"
#include "tile_walk.h"
#include "Tiles/tile_constants.h"
#include "transform/reference_layers.h"
#include "win32_strings.h"

namespace {

// Compared with a record's operation in undo_walk_sub_records: for these three, a walk that keeps
// the record's kind also turns its notes round.
constexpr int16_t kOpFlipVertical = 45;
constexpr int16_t kOpFlipHorizontal = 46;
constexpr int16_t kOpCanvasRotate = 339;
// The planes a layer-planes note can hold, by the index of its copy.
constexpr int16_t kNotePlanes[3] = {plane_colour, plane_depth, plane_wet_1};

// The cast holds as long as the link is the first member of UndoSubRecord.
UndoSubRecord* sub_of(ListNode* n) { return reinterpret_cast<UndoSubRecord*>(n); }

// A null canvas means the current one. Null comes back when there is no record to append to or no
// memory, and the note functions then leave the change unnoted.
UndoSubRecord* append_note(canvas* c, int16_t kind, cruiser* item) {
  UndoRecord* r = newest_undo_record(c ? c : current_canvas);
  if (!r) return nullptr;
  auto* s = new (std::nothrow) UndoSubRecord;
  if (!s) return nullptr;
  s->kind = kind;
  s->item = item;
  if (r->sub_records.next == nullptr) list_head_init(r->sub_records);
  list_append(r->sub_records, s->link);
  return s;
}

void link_after(ListNode* after, ListNode& node) {
  if (after) list_prepend(*after, node);
}

void set_current(canvas* c, cruiser* item) {
  if (c) c->set_current_layer(item);
}

void recompute(cruiser* g) {
  if (g && g->kind == kind_group) recompute_group_bounds(g);
}

void refresh_controls() { refresh_layer_controls(true); }

void rebuild_channels() {
  rebuild_channels_list();
}

// Two ways to trade planes. With saved geometry the layer's size may differ from the note's, so
// whole databases change places along with size, frame, origin and bounds. Otherwise the tile
// arrays are swapped within databases that stay where they are, and the area to redraw is
// collected.
void exchange_layer_planes(UndoRecord* r, UndoSubRecord* s) {
  auto* l = static_cast<picture*>(s->item);
  if (!l) return;
  if (s->geometry_saved) {
    picture_database temporary;
    for (int i = 0; i < 3; ++i) {
      if (!s->saved[i]) continue;
      picture_database& live = l->planes[kNotePlanes[i]];
      temporary = live;
      live = s->copies[i];
      s->copies[i] = temporary;
      // Both sides are rebound because each database now sits in a different picture_database
      // object.
      rebind_plane_tiles(live);
      rebind_plane_tiles(s->copies[i]);
    }
    std::swap(l->height, s->height);
    std::swap(l->width, s->width);
    std::swap(l->frame_h, s->frame_h);
    std::swap(l->frame_v, s->frame_v);
    std::swap(l->origin_h, s->origin_h);
    std::swap(l->origin_v, s->origin_v);
    std::swap(l->bounds, s->bounds);
    // This reads the record's second object before trade_current_layer replaces it, so the notes
    // have to be walked first.
    if (r->second_object) r->second_object->bounds = l->bounds;
    cruiser* g = find_top_level_group(r->owner, l);
    recompute(g);
    return;
  }
  // The rectangle starts inside out, so that the first area merged into it replaces it entirely.
  tbx_set_rect(&undo_redraw_rect, 32767, 32767, -32767, -32767);
  for (int i = 0; i < 3; ++i) {
    if (!s->saved[i]) continue;
    IPictureDatabase* a = l->planes[kNotePlanes[i]].database();
    IPictureDatabase* b = s->copies[i].database();
    if (!a || !b || !a->IsValid() || !b->IsValid()) continue;
    Rect rect{undo_redraw_rect.top, undo_redraw_rect.left, undo_redraw_rect.bottom,
              undo_redraw_rect.right};
    a->SwapTileArrays(b, false, rect);
    undo_redraw_rect = ShortRect{rect.top, rect.left, rect.bottom, rect.right};
  }
  // The swap works in the layer's own coordinates; adding the origin places the rectangle in the
  // document.
  tbx_offset_rect(&undo_redraw_rect, l->origin_h, l->origin_v);
}

TextRecord* text_of(UndoSubRecord* s) {
  if (!s->item || s->item->kind != kind_text) return nullptr;
  return static_cast<text_cruiser*>(s->item)->text_record;
}

// Kind 9: the typed run is selected and deleted; the note then holds a deleted run.
void remove_typed_text(UndoSubRecord* s) {
  if (!s->characters) return;
  int32_t n = 0;
  // Counts characters, not bytes: on a Japanese system the bytes 0x82 0xA0 0x41 count as 2. With
  // position 5 the range is then 5 to 7, and end_position becomes 7.
  for (const unsigned char* p = s->characters; next_text_char(&p) != 0;) ++n;
  if (TextRecord* t = text_of(s)) {
    text_select_range(t, s->position, s->position + n);
    text_delete_selection(t);
  }
  if (s->item) name_text_layer_from_text(s->item);
  s->kind = sub_text_deleted;
  s->end_position = static_cast<int16_t>(s->position + n);
}

// Kind 10: the deleted run goes back at its place, character by character.
void insert_deleted_text(UndoSubRecord* s) {
  if (!s->characters) return;
  if (TextRecord* t = text_of(s)) {
    // The caret is placed once, before the loop; the characters are then inserted in their stored
    // order.
    text_set_caret(t, s->position);
    for (const unsigned char* p = s->characters;;) {
      const uint16_t ch = next_text_char(&p);
      if (ch == 0) break;
      text_insert_char(t, ch, false);
    }
  }
  if (s->item) name_text_layer_from_text(s->item);
  s->kind = sub_text_typed;
  s->end_position = -1;
}

// The copy includes the terminator that next_text_char stops at. It is a tbx block owned by the
// note and freed in release_sub_record; null makes both text steps do nothing.
unsigned char* copy_characters(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  auto* block = reinterpret_cast<unsigned char*>(tbx_alloc_block(static_cast<int32_t>(n + 1)));
  if (block) std::memcpy(block, text, n + 1);
  return block;
}

void apply_note(UndoRecord* r, UndoSubRecord* s, bool redo) {
  switch (s->kind) {
    // The two layer kinds turn into each other. While the kind is sub_layer_removed, the layer is
    // out of the stack and belongs to the note.
    case sub_layer_inserted:
      if (!s->item) return;
      s->insertion_point = s->item->link.prev;
      list_unlink(s->item->link);
      s->kind = sub_layer_removed;
      return;
    case sub_layer_removed:
      if (!s->item) return;
      link_after(s->insertion_point, s->item->link);
      s->insertion_point = nullptr;
      s->kind = sub_layer_inserted;
      return;
    // The old place and the present one are exchanged, so the kind can stay the same in both
    // directions.
    case sub_layer_moved: {
      if (!s->item) return;
      ListNode* old = s->insertion_point;
      s->insertion_point = s->item->link.prev;
      list_unlink(s->item->link);
      link_after(old, s->item->link);
      return;
    }
    case sub_layer_offset:
      if (s->item) {
        // The offset is stored as the move was made: a dh of 12 moves the layer by -12 on undo and
        // by 12 on redo. It is put in layer_move_offset first because the call below is given just
        // the layer. The pause object lasts to the end of this block, covering the move.
        layer_move_offset[0] = static_cast<int16_t>(redo ? s->dh : -s->dh);
        layer_move_offset[1] = static_cast<int16_t>(redo ? s->dv : -s->dv);
        LayerDragRecordingPaused quiet;
        translate_layer_by_drag(s->item);
      }
      return;
    case sub_transform_state: {
      auto* l = static_cast<layer*>(s->item);
      if (!l) return;
      LayerTransformValues& v = l->transform_values;
      // Everything is exchanged before the layer is rendered, since the rendering works from these
      // values. The flag byte is reduced to 0 or 1 on its way into the note.
      for (int i = 0; i < 12; ++i) std::swap(v.words[i], s->transform_words[i]);
      const uint8_t layer_byte = v.bytes[0];
      v.bytes[0] = s->retain_mask;
      s->retain_mask = layer_byte ? 1 : 0;
      std::swap(v.shorts[0], s->transform_settings[0]);
      std::swap(v.shorts[1], s->transform_settings[1]);
      render_transformed_layer(l);
      return;
    }
    case sub_plugin_layer_state: {
      auto* d = static_cast<cruiser_plugin*>(s->item);
      if (!d) return;
      // A note without a data handle leaves the layer's plug-in data as it is. The notification
      // receives the address of saved_data, so it can exchange that handle too.
      if (s->data_handle) std::swap(s->data_handle, d->plugin_data);
      if (s->full_redraw) undo_render_dynamic_layer = 1;
      if (s->saved_data || s->data_handle)
        notify_plugin_layer_undo(d, &s->saved_data, s->plugin_rect, redo);
      return;
    }
    // Holds no data of its own: the bounds are worked out from the members as the notes walked so
    // far have left them.
    case sub_group_bounds:
      if (s->item) recompute_group_bounds(s->item);
      return;
    case sub_layer_planes:
      exchange_layer_planes(r, s);
      return;
    case sub_shape_offset:
      if (s->item) offset_shape_points(s->item, redo ? s->dh : -s->dh, redo ? s->dv : -s->dv);
      return;
    case sub_text_typed:
      remove_typed_text(s);
      return;
    case sub_text_deleted:
      insert_deleted_text(s);
      return;
    case sub_text_attributes:
      if (!s->item || s->item->kind != kind_text) return;
      exchange_text_attributes(s->item, &s->text_block);
      // The layer's rectangle follows the text laid out again (its place and size may differ).
      text_relayout(static_cast<text_cruiser*>(s->item)->text_record);
      return;
    case sub_text_contents:
      if (!s->item || s->item->kind != kind_text) return;
      // Without a block there are no contents to exchange, but the text is still laid out again.
      if (s->text_block) exchange_text_contents(s->item, &s->text_block, s->text_origin);
      text_relayout(static_cast<text_cruiser*>(s->item)->text_record);
      return;
    case sub_text_curve:
      if (!s->item || s->item->kind != kind_text) return;
      swap_text_curve_undo(s->item, &s->text_block, s->text_origin);
      layout_text_layer(static_cast<text_cruiser*>(s->item));
      return;
    case sub_layer_mask_moved:
      // The item received the mask and the owner gave it; a plain swap serves both directions.
      if (s->item && s->owner) std::swap(s->item->layer_mask, s->owner->layer_mask);
      return;
    default:
      return;
  }
}

// What both closing steps do with the layers: the current layer trades places with the one
// the record noted. Their masks stay where they are: a new layer, a turned copy or a duplicate
// never took the current layer's mask, and trading would strip it from the layer that undo gives
// back. A mask that the operation did hand over has a note of its own, walked with the others,
// so it goes back to the layer it came from whichever layers end up current.
void trade_current_layer(UndoRecord* r, bool undo_walk) {
  canvas* c = r->owner;
  if (!c) return;
  cruiser* old = r->second_object;
  cruiser* cur = c->current_layer;
  r->second_object = cur;
  canvas* front = current_canvas;
  // Taken before the current layer changes, because the choice below depends on the layer that was
  // current when the step began.
  const bool text_current = front && front->current_layer && front->current_layer->kind == kind_text;
  if (undo_walk) {
    if (!text_current) deselect_all_layers(front ? front : c);
  } else if (cur && cur != old && !text_current) {
    // Undo left only the layer it made current selected; the layers the operation selected
    // come back with their marks, so that one mark must go or it joins them.
    cur->selected = 0;
  }
  set_current(c, old);
  recompute(old);
  // A text layer made current again shows its own settings in the text palette, not those of
  // the layer the step took away or brought.
  if (c == current_canvas) load_text_palette_from_layer(old);
  refresh_controls();
}

void closing_selection(UndoRecord* r) {
  // A null prev pointer marks a record that kept no selection.
  if (!r->saved_selection.prev || !r->owner) return;
  // Both values are read before the exchange, which is handed the record that holds them.
  const int16_t marquee = r->short_values[1], draw_mode = r->short_values[2];
  exchange_selection_undo_state(r, r->owner->selection_state.pixel_mask != 0, true);
  show_selection_without_paths(r->owner, marquee, draw_mode);
}

// Swaps the two pointers of every node, the head included, so head A B C becomes head C B A
// without moving any note. The loop tests at the end because it starts on the head.
void reverse_list(ListHead& head) {
  if (list_head_empty(head)) return;
  ListNode* n = &head;
  do {
    std::swap(n->next, n->prev);
    n = n->prev;  // the former next
  } while (n != &head);
}

}  // namespace

// No place is noted yet; undoing reads it from the layer's link just before taking the layer out.
void note_layer_inserted_undo(cruiser* item, cruiser* owner, canvas* c) {
  if (UndoSubRecord* s = append_note(c, sub_layer_inserted, item)) s->owner = owner;
}

void remove_layer_with_undo(cruiser* item, cruiser* owner) {
  if (!item) return;
  if (UndoSubRecord* s = append_note(nullptr, sub_layer_removed, item)) {
    // Has to be read before the unlink below. From here on the note holds the layer, and
    // release_sub_record may free it.
    s->insertion_point = item->link.prev;
    s->owner = owner;
  }
  list_unlink(item->link);
}

// Call this before moving the layer, since the place it stands in now is what undo returns it to.
void note_layer_moved(cruiser* item) {
  if (!item) return;
  if (UndoSubRecord* s = append_note(nullptr, sub_layer_moved, item))
    s->insertion_point = item->link.prev;
}

void note_layer_offset(cruiser* item, int16_t dh, int16_t dv) {
  if (UndoSubRecord* s = append_note(nullptr, sub_layer_offset, item)) {
    s->dh = dh;
    s->dv = dv;
  }
}

// Because undo walks newest first and redo oldest first, where this note stands among the others
// decides which changes the recomputed bounds include.
void note_object_undo(cruiser* object) { append_note(nullptr, sub_group_bounds, object); }

// Only notes the handover and swaps nothing itself. It must come after remove_layer_with_undo has
// noted the removal of `from` in the same record, because that note is what it searches for.
void note_layer_mask_moved(canvas* c, cruiser* from, cruiser* to) {
  // The move belongs to the record that took `from` out of the stack; any other record (undo
  // off, or the newest being an older operation's) must not hand masks about.
  if (!from || !to || !c) return;
  UndoRecord* r = newest_undo_record(c);
  // The null test also keeps the loop below off a list head that was never set up.
  if (!r || r->kind != undo_layer_list || r->sub_records.next == nullptr) return;
  bool removed_here = false;
  for (ListNode* n = r->sub_records.next; n != &r->sub_records && !removed_here; n = n->next)
    removed_here = sub_of(n)->kind == sub_layer_removed && sub_of(n)->item == from;
  if (!removed_here) return;
  if (UndoSubRecord* s = append_note(c, sub_layer_mask_moved, to)) s->owner = from;
}

void note_shape_offset(cruiser* shape, int32_t dh, int32_t dv) {
  if (UndoSubRecord* s = append_note(nullptr, sub_shape_offset, shape)) {
    s->dh = dh;
    s->dv = dv;
  }
}

void note_text_typed(cruiser* text_layer, int16_t position, const char* text) {
  if (UndoSubRecord* s = append_note(nullptr, sub_text_typed, text_layer)) {
    s->position = position;
    // -1 marks a run that is in the text; remove_typed_text puts the real end here when it takes
    // the run out.
    s->end_position = -1;
    s->characters = copy_characters(text);
  }
}

void note_text_deleted(cruiser* text_layer, int16_t position, int16_t end, const char* text) {
  if (UndoSubRecord* s = append_note(nullptr, sub_text_deleted, text_layer)) {
    s->position = position;
    s->end_position = end;
    s->characters = copy_characters(text);
  }
}

// The attributes are captured as they stand now, so the call belongs before the change.
void note_text_undo(cruiser* text_layer) {
  if (UndoSubRecord* s = append_note(nullptr, sub_text_attributes, text_layer))
    s->text_block = capture_text_attributes(text_layer);
}

// Like the attributes, the contents and their origin must be captured before the text changes.
void note_text_contents(cruiser* text_layer) {
  if (UndoSubRecord* s = append_note(nullptr, sub_text_contents, text_layer))
    s->text_block = capture_text_contents(text_layer, s->text_origin);
}

void note_text_curve_undo(cruiser* text_layer) {
  if (UndoSubRecord* s = append_note(nullptr, sub_text_curve, text_layer))
    s->text_block = save_text_curve_undo(text_layer, s->text_origin);
}

// Copies the values that the transform note later swaps back, so it must run before the layer gets
// its new transform.
void note_transform_state(layer* l) {
  if (!l) return;
  UndoSubRecord* s = append_note(nullptr, sub_transform_state, l);
  if (!s) return;
  const LayerTransformValues& v = l->transform_values;
  for (int i = 0; i < 12; ++i) s->transform_words[i] = v.words[i];
  s->retain_mask = v.bytes[0];
  s->transform_settings[0] = v.shorts[0];
  s->transform_settings[1] = v.shorts[1];
}

// Takes over both handles whatever happens: they go into the note, or are freed at once when no
// note can be made. The caller must not free them afterwards.
void note_plugin_layer_data(const PluginLayerDataRequest& q) {
  UndoSubRecord* s = append_note(nullptr, sub_plugin_layer_state, q.layer);
  if (!s) {
    if (q.saved_data) tbx_free_handle(q.saved_data);
    if (q.data_before) tbx_free_handle(q.data_before);
    return;
  }
  s->saved_data = q.saved_data;
  s->data_handle = q.data_before;
  s->plugin_rect = q.rect;
  s->full_redraw = q.full_redraw;
}

// True also covers having nothing to save, with no layer or a rectangle that is empty after
// clipping to it. False means that there was no record or no memory for the note.
bool note_layer_planes(const LayerPlanesRequest& q) {
  picture* l = q.layer;
  if (!l) return true;
  ShortRect rect = q.rect;
  if (rect.top < 0) rect.top = 0;
  if (rect.left < 0) rect.left = 0;
  if (rect.bottom > l->height) rect.bottom = l->height;
  if (rect.right > l->width) rect.right = l->width;
  if (rect.bottom <= rect.top || rect.right <= rect.left) return true;
  UndoRecord* r = newest_undo_record(current_canvas);
  if (!r) return false;
  // The note is built apart and joins the list at the end, once its copies are filled in.
  auto* s = new (std::nothrow) UndoSubRecord;
  if (!s) return false;
  s->kind = sub_layer_planes;
  s->item = l;
  if (q.save_geometry) {
    s->geometry_saved = 1;
    s->height = l->height;
    s->width = l->width;
    s->frame_h = l->frame_h;
    s->frame_v = l->frame_v;
  }
  s->origin_h = l->origin_h;
  s->origin_v = l->origin_v;
  s->bounds = l->bounds;
  const uint8_t wanted[3] = {q.save_colour, q.save_depth, q.save_wet};
  const int32_t r0 = rect.top / RIP::kTileSide, c0 = rect.left / RIP::kTileSide;
  // Bottom and right are exclusive while the tile range is inclusive, hence the -1: a bottom of 2
  // * kTileSide ends in row 1, not row 2.
  const int32_t r1 = (rect.bottom - 1) / RIP::kTileSide, c1 = (rect.right - 1) / RIP::kTileSide;
  for (int i = 0; i < 3; ++i) {
    if (!wanted[i]) continue;
    const picture_database& plane = l->planes[kNotePlanes[i]];
    IPictureDatabase* model = plane.database();
    if (!model) continue;
    s->saved[i] = 1;
    r->building = 1;
    // The copy has the size of the whole layer, so its tile rows and columns match those of the
    // live plane.
    IPictureDatabase* db = IRIP::CreatePictureDatabase(l->width, l->height, model);
    r->building = 0;
    if (db && s->copies[i].adopt(db, l)) s->copies[i].created = plane.created;
    // Without save_now the copy starts with no tiles saved here; touch_plugin_layer_tiles can fill
    // it later, tile by tile.
    if (q.save_now && model->IsValid()) save_plane_tiles_for_undo(plane, s->copies[i], r->tiles_aliased != 0, r0, c0, r1, c1);
  }
  if (r->sub_records.next == nullptr) list_head_init(r->sub_records);
  list_append(r->sub_records, s->link);
  return true;
}

// Frees the note and what it holds but does not unlink it, so the caller must have taken it off
// its list or be discarding that list.
void release_sub_record(UndoSubRecord* s) {
  if (!s) return;
  // A layer is freed only while the note says it is removed; under any other kind it is not the
  // note's to free.
  if (s->kind == sub_layer_removed && s->item) {
    if (s->item->kind == kind_dynamic_layer) {
      auto* d = static_cast<cruiser_plugin*>(s->item);
      // The reference to the owner is dropped before the layer is released.
      if (d->source_layer == s->owner) d->source_layer = nullptr;
    }
    if (s->owner != s->item) release_cruiser(s->item);
  }
  for (picture_database& copy : s->copies) copy.release();
  if (s->kind == sub_plugin_layer_state) {
    if (s->saved_data) tbx_free_handle(s->saved_data);
    if (s->data_handle) tbx_free_handle(s->data_handle);
  }
  if (s->characters) tbx_free_block(s->characters);
  if (s->text_block) tbx_free_block(s->text_block);
  delete s;
}

// Adds up what the cleanup of the saved plane copies reports. A record that never took a note has
// a null list head and gives 0.
int32_t clean_sub_record_copies(UndoRecord* r) {
  int32_t failures = 0;
  ListHead& h = r->sub_records;
  if (h.next == nullptr) return 0;
  for (ListNode* n = h.next; n != &h; n = n->next) {
    UndoSubRecord* s = sub_of(n);
    if (s->kind != sub_layer_planes) continue;
    for (int i = 0; i < 3; ++i)
      if (IPictureDatabase* db = s->copies[i].database(); s->saved[i] && db && db->IsValid())
        failures += db->cleanup_aliased_pdb();
  }
  return failures;
}

// Goes newest note first, so each change is taken back from the state it had produced. With
// keep_kind the record stays what it was; otherwise it becomes a redo record for
// redo_walk_sub_records.
void undo_walk_sub_records(UndoRecord* r, bool keep_kind) {
  ListHead& h = r->sub_records;
  if (h.next) {
    for (ListNode* n = h.prev; n != &h;) {
      UndoSubRecord* s = sub_of(n);
      if (s->kind >= 0 && s->kind <= sub_last_applied) apply_note(r, s, false);
      n = n->prev;
    }
  }
  // A flip's picture record runs this walk on undo and on redo alike, so its notes are turned
  // round for the next walk to meet them oldest first. A layer-list record is redone by the
  // redo walk, which goes oldest first already: turned round, a flip's redo would link each new
  // layer after the old one it had just unlinked, and the document would lose its layers.
  if (keep_kind && (r->operation == kOpCanvasRotate || r->operation == kOpFlipVertical ||
                    r->operation == kOpFlipHorizontal))
    reverse_list(h);
  // Comes after the notes, so that a layer they bring back is in the stack before it is made
  // current.
  trade_current_layer(r, true);
  if (!keep_kind) r->kind = undo_layer_list_redo;
  rebuild_channels();
  refresh_controls();
  closing_selection(r);
}

// Goes oldest first, because a place may be given by a layer that a later note removes. Take X O
// Y, where N was inserted after O and then O removed, giving X N Y. Undo links O after X and takes
// N out, noting O as its place; redo links N after O while O is still there, and then removes O.
void redo_walk_sub_records(UndoRecord* r) {
  ListHead& h = r->sub_records;
  if (h.next) {
    for (ListNode* n = h.next; n != &h;) {
      UndoSubRecord* s = sub_of(n);
      if (s->kind >= 0 && s->kind <= sub_last_applied) apply_note(r, s, true);
      n = n->next;
    }
  }
  trade_current_layer(r, false);
  r->kind = undo_layer_list;
  rebuild_channels();
  refresh_controls();
  closing_selection(r);
}

// Saves the tiles under rect into the note's copy, so it must run before the plug-in writes to
// them. A selector without a saved copy is not an error and gives 0.
int32_t touch_plugin_layer_tiles(UndoSubRecord* s, int16_t selector, const ShortRect& rect) {
  if (!current_canvas) return kPluginNoDocument;
  if (list_head_empty(current_canvas->undo_records)) return kPluginCannotUndo;
  if (!s || !s->item) return 0;
  // Copy 0 holds the colour plane, copy 2 the first wet-paint plane.
  const int copy_index = selector == 0 ? 0 : selector == 3 ? 2 : -1;
  if (copy_index < 0 || !s->saved[copy_index]) return 0;
  auto* l = static_cast<picture*>(s->item);
  IPictureDatabase* live = l->planes[kNotePlanes[copy_index]].database();
  IPictureDatabase* copy = s->copies[copy_index].database();
  if (!live || !copy || !live->IsValid() || !copy->IsValid()) return 0;
  // The far edges are clipped to the layer so that the walk does not go past its last tiles.
  const Rect walked{rect.top, rect.left, std::min<int16_t>(rect.bottom, l->height),
                    std::min<int16_t>(rect.right, l->width)};
  contextinfo context;
  context.layer = l;
  context.plane = selector;
  context.rect = &walked;
  // The callback captures nothing, so the copy and the plane selector travel in the context.
  context.host_data = copy;
  for_all_tiles_touching_rect(&context, [](contextinfo* walk, tileinfo* tile) {
    const int16_t plane = walk->plane == 0 ? kNotePlanes[0] : kNotePlanes[2];
    IPictureDatabase* live = walk->layer->planes[plane].database();
    live->TouchTile(static_cast<IPictureDatabase*>(walk->host_data), tile->column, tile->row);
  });
  return 0;
}

// Returns 0 at the terminator or for a null pointer and leaves the cursor there; otherwise it
// moves past the character returned.
uint16_t next_text_char(const unsigned char** cursor) {
  const unsigned char* p = *cursor;
  if (!p || *p == 0) return 0;
  const unsigned char lead = *p++;
  const bool double_byte =
      plat::is_japanese_system() && ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC));
  // A lead byte right before the terminator is returned alone, which keeps the cursor from
  // stepping over the end.
  if (double_byte && *p != 0) {
    const unsigned char trail = *p++;
    *cursor = p;
    // 0x82 followed by 0xA0 gives 130 * 256 + 160 = 33440, or 0x82A0.
    return static_cast<uint16_t>(lead * 256 + trail);
  }
  *cursor = p;
  return lead;
}
