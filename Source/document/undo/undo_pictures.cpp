/*
 * Keeps whole pictures in an undo record (planes, geometry, masks, friskets, overlays) and trades
 * them back. Snapshot functions append nodes to the record's picture_nodes list; the two exchange
 * functions swap node contents with the live pictures, leaving the replaced state in the node for
 * the way back. Snapshots come in two styles: keep_plane copies pixels and lets the picture go on
 * with the copy, while the resized ones share the planes and expect the command to install new
 * ones. The record is looked up or passed in, so it must exist before a snapshot starts.
 */
#include "document/undo/undo_pictures.h"

#include <new>
#include <utility>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "direzazida.h"
#include "document/layers/layer_bounds.h"
#include "effects/canvas_resize.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/list_trade.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "effects/mosaic/mosaic_render.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tbx_memory.h"
#include "view/composition_grids.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kResolutionControls = 356;
constexpr int16_t kBusyCursor = 4;
constexpr uint32_t kPluginSourceShared = 0x1;

// The cast holds only while link sits at the very start of UndoPictureNode.
UndoPictureNode* node_of(ListNode* n) { return reinterpret_cast<UndoPictureNode*>(n); }

// Returns null when memory runs out, leaving the record untouched. The four lists get valid empty
// heads here because later trades, copies and free_picture_snapshot use them without checking for
// a null head.
UndoPictureNode* new_node(UndoRecord* r) {
  auto* node = new (std::nothrow) UndoPictureNode;
  if (!node) return nullptr;
  for (ListHead* h : {&node->friskets, &node->annotations, &node->mosaic_tiles, &node->mosaic_grout})
    list_head_init(*h);
  // The record's own list is set up on first use, so a null next means it never had a node; the
  // walkers test for that before they start.
  if (r->picture_nodes.next == nullptr) list_head_init(r->picture_nodes);
  list_append(r->picture_nodes, node->link);
  return node;
}

// A new plane of the picture's size filled with value, then every row of the live plane copied
// into it (byte planes through the mask calls), and the two trade places: the node holds the
// plane as it was, the picture an identical copy to change.
void keep_plane(picture_database& slot, picture_database& live, int16_t w, int16_t h,
                picture* owner, bool mask_plane) {
  // With no valid live plane there is nothing to keep: the slot stays as it was and the picture is
  // not changed.
  IPictureDatabase* model = live.database();
  if (!model || !model->IsValid()) return;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(w, h, model);
  if (!db || !slot.adopt(db, owner)) return;
  slot.created = live.created;
  // One 32-bit entry per pixel; mask rows pass through the same buffer.
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t y = 0; y < h; ++y) {
    if (mask_plane) {
      model->pb_get_mask(y, 0, w, row.data(), 3, false);
      db->pb_put_mask(y, 0, w, row.data(), 3, false);
    } else {
      model->pb_get(y, 0, w, row.data());
      db->pb_put(y, 0, w, row.data());
    }
  }
  std::swap(slot, live);
}

// A head that was never initialised (null next) counts as 0, like an empty list.
int32_t list_count(const ListHead& h) {
  int32_t n = 0;
  for (const ListNode* p = h.next; p && p != &h; p = p->next) ++n;
  return n;
}

// Expects the caller to have negated the node's offsets for the direction being applied. The
// record's kind decides the rotation flags, so it must still be the original kind at this point.
void junction(UndoRecord* r, UndoPictureNode* node) {
  const bool rotation = r->kind == undo_canvas_rotate;
  shift_layer_and_view(r->owner ? edit_area_of(r->owner) : nullptr, node->target, node->offset_h, node->offset_v,
                         node->is_canvas != 0, rotation, rotation);
}

}  // namespace

// Call after the operation's record has been made and before the canvas is changed. A canvas
// without a record, or with a side below 1, gets no node, and the caller is not told.
void begin_layer_snapshot_undo(canvas* c) {
  UndoRecord* r = newest_undo_record(c);
  if (!c || !r || c->height < 1 || c->width < 1) return;
  UndoPictureNode* node = new_node(r);
  if (!node) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  node->is_canvas = 1;
  node->target = c;
  node->height = c->height;
  node->width = c->width;
  set_cursor_by_id(kBusyCursor, 0);
  r->building = 1;
  keep_plane(node->colour, c->planes[plane_colour], c->width, c->height, c, false);
  keep_plane(node->depth, c->planes[plane_depth], c->width, c->height, c, false);
  keep_plane(node->wet, c->planes[plane_wet_1], c->width, c->height, c, false);
  r->building = 0;
  // The node keeps the wet paint's state as it was; the canvas goes on with a copy beside its
  // copied plane, so that the exchange can hand each side its own.
  if (c->wet_layer)
    if (DirezazIda* copy = new (std::nothrow) DirezazIda(*c->wet_layer)) {
      // Two separate objects are needed because free_picture_snapshot deletes the one in the node;
      // with a shared pointer the canvas would be left holding a freed object.
      node->wet_object = c->wet_layer;
      c->wet_layer = copy;
    }
  // Must be read before the last line of this function widens the bounds to the full canvas.
  node->bounds = c->bounds;
  node->origin_h = c->origin_h;
  node->origin_v = c->origin_v;
  if (!list_head_empty(c->frisket_list))
    copy_frisket_list(node->friskets, c->frisket_list);
  // The masks get nodes of their own, placed after the canvas's node in the list.
  snapshot_mask_channels(c);
  // Overlay settings are kept only when switched on; the saved flag tells the exchange whether
  // there is something to trade.
  if (c->divine_proportion.enabled) {
    node->divine = c->divine_proportion;
    node->divine_saved = 1;
  }
  if (c->layout_grid.enabled) {
    node->grid = c->layout_grid;
    node->grid_saved = 1;
  }
  c->planes[plane_wet_2].release();
  // The canvas now counts as fully covered: 600 high and 800 wide gives {0, 0, 600, 800}. The
  // earlier bounds return from the node on undo.
  c->bounds = ShortRect{0, 0, c->height, c->width};
}

// Makes one node per mask channel, with the mask plane in the node's colour slot. On running out
// of memory it stops and returns false; nodes already appended stay in the record.
bool snapshot_mask_channels(canvas* c) {
  UndoRecord* r = newest_undo_record(c);
  if (!c || !r) return false;
  for (ListNode* n = c->mask_channels.next; n && n != &c->mask_channels; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    UndoPictureNode* mn = append_channel_node(r, c, m, c->height, c->width);
    if (!mn) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
    r->building = 1;
    keep_plane(mn->colour, m->mask_plane, c->width, c->height, c, true);
    r->building = 0;
  }
  return true;
}

// Records geometry only. Planes and is_canvas are left for the caller to fill in.
UndoPictureNode* append_picture_node(UndoRecord* r, picture* p) {
  if (!r || !p) return nullptr;
  UndoPictureNode* node = new_node(r);
  if (!node) return nullptr;
  node->target = p;
  node->height = p->height;
  node->width = p->width;
  node->bounds = p->bounds;
  node->origin_h = p->origin_h;
  node->origin_v = p->origin_v;
  node->framed = p->framed;
  node->frame_h = p->frame_h;
  node->frame_v = p->frame_v;
  return node;
}

// Searches from the tail, so the latest node wins when a picture has several. Channel nodes are
// passed over because they name the same target: a canvas with three masks can have four nodes
// pointing to it.
UndoPictureNode* newest_picture_node(UndoRecord* r, const picture* p) {
  if (!r || !p || !r->picture_nodes.next) return nullptr;
  ListHead& h = r->picture_nodes;
  for (ListNode* n = h.prev; n != &h; n = n->prev)
    if (UndoPictureNode* node = node_of(n); node->target == p && !node->channel) return node;
  return nullptr;
}

// The channel must not be null: that pointer is what makes the exchanges treat the node as a mask
// instead of swapping the owner's planes and size.
UndoPictureNode* append_channel_node(UndoRecord* r, picture* owner, MaskChannel* channel, int16_t height,
                                     int16_t width) {
  UndoPictureNode* node = append_picture_node(r, owner);
  if (!node) return nullptr;
  node->channel = channel;
  node->height = height;
  node->width = width;
  return node;
}

// Keeps the colour plane and geometry. A null record or layer is caught by append_picture_node
// before l is read.
UndoPictureNode* snapshot_layer_picture(UndoRecord* r, picture* l) {
  UndoPictureNode* node = append_picture_node(r, l);
  if (!node) return nullptr;
  r->building = 1;
  keep_plane(node->colour, l->planes[plane_colour], l->width, l->height, l, false);
  r->building = 0;
  return node;
}

// Does not unlink the node itself, so the caller must take it off the record's list or be
// discarding that list; a neighbour would otherwise point to freed memory.
void free_picture_snapshot(UndoPictureNode* node) {
  if (!node) return;
  free_frisket_list(node->friskets);
  while (!list_head_empty(node->annotations)) {
    ListNode* block = node->annotations.next;
    // Unlinked before it is freed, so the head already names the next block when the loop tests it
    // again.
    list_unlink(*block);
    tbx_free_block(block);
  }
  if (!list_head_empty(node->mosaic_tiles) || !list_head_empty(node->mosaic_grout))
    free_mosaic_lists(&node->mosaic_tiles, &node->mosaic_grout);
  delete node->wet_object;
  node->wet_object = nullptr;
  delete node;  // the plane slots give their uses back
}

// Walks the nodes in the order they were appended, trading each with its live picture or mask.
void exchange_picture_nodes(UndoRecord* r) {
  ListHead& h = r->picture_nodes;
  canvas* c = r->owner;
  if (!c || h.next == nullptr) return;
  bool first_picture = true;
  for (ListNode* n = h.next; n != &h; n = n->next) {
    UndoPictureNode* node = node_of(n);
    picture* p = node->target;
    if (!p) continue;
    // The sign flips on each application: a stored 10 is applied as -10 the first time and as 10
    // the next.
    node->offset_h = static_cast<int16_t>(-node->offset_h);
    node->offset_v = static_cast<int16_t>(-node->offset_v);
    if (node->channel) {
      std::swap(node->channel->mask_plane, node->colour);
      if (node->channel_resized) std::swap(node->channel->bounds, node->mask_bounds);
    } else {
      std::swap(p->height, node->height);
      std::swap(p->width, node->width);
      exchange_layer_bounds(p, node->bounds);
      std::swap(p->origin_h, node->origin_h);
      std::swap(p->origin_v, node->origin_v);
      std::swap(p->framed, node->framed);
      std::swap(p->frame_h, node->frame_h);
      std::swap(p->frame_v, node->frame_v);
      std::swap(p->planes[plane_colour], node->colour);
      std::swap(p->planes[plane_depth], node->depth);
      std::swap(p->wet_layer, node->wet_object);
      std::swap(p->planes[plane_wet_1], node->wet);
      std::swap(p->planes[plane_extra], node->extra);
      if (p->kind == kind_dynamic_layer) {
        auto* d = static_cast<cruiser_plugin*>(p);
        // Here the layer's source picture has its colour plane traded too, so that both follow the
        // same step.
        if ((d->plugin_flags & kPluginSourceShared) && d->source_layer)
          std::swap(d->source_layer->planes[plane_colour], node->source);
      }
      // Shapes and notes are applied once per record, with the first picture node, after its
      // planes and size are back but before the view shifts. Passing true keeps the record's kind,
      // which junction still compares with undo_canvas_rotate for this node and later ones.
      if (first_picture && !list_head_empty(r->sub_records)) {
        exchange_shape_snapshots(r, false);
        undo_walk_sub_records(r, true);
      }
      junction(r, node);
      first_picture = false;
    }
    if (node->is_canvas) {
      if (node->divine_saved) {
        std::swap(c->divine_proportion, node->divine);
        draw_divine_proportion_overlay(true);
      }
      if (node->grid_saved) {
        std::swap(c->layout_grid, node->grid);
        draw_layout_grid_overlay(true);
      }
      if (list_count(node->friskets) > 0) {
        list_trade(c->frisket_list, node->friskets);
        // The mask was made from the friskets just traded away, so it is cleared; the current
        // canvas's selection is rebuilt after the loop.
        erase_selection_mask(c);
      }
    }
  }
  if (canvas* front = current_canvas) {
    // The direction of derivation differs: a mask selection is the source of its outline, while
    // otherwise the friskets are the source of the mask.
    if (front->selection_state.mask_selection) {
      rebuild_marquee_outline(&front->mask_bounds);
    } else {
      rasterize_friskets_into_mask(front, front->frisket_list, &front->mask_bounds);
    }
    // Any picture of the node list may have changed, not only the composite.
    if (front->thumbnails)
      front->thumbnails->ForgetAllLayers();
  }
  redraw_bound_controls(kResolutionControls, false);
}

namespace {

// Kind 22 trades members through the applier's temporary, so that a share changing hands is
// held once while it is in neither place.
void trade(picture_database& a, picture_database& b, picture_database& temporary) {
  // On return temporary still holds a use of the plane now in b, until the next trade overwrites
  // it or the caller lets it go.
  temporary = a;
  a = b;
  b = temporary;
  rebind_plane_tiles(a);
  rebind_plane_tiles(b);
}

UndoPictureNode* resized_node(UndoRecord* r, picture* p) {
  UndoPictureNode* node = new_node(r);
  if (!node) return nullptr;
  node->target = p;
  node->is_canvas = p->is_canvas;
  return node;
}

}  // namespace

// Call before the command installs resized planes. No pixels are copied, so writing into the
// shared planes in place would change the snapshot as well.
UndoPictureNode* snapshot_resized_picture(UndoRecord* r, picture* p) {
  if (!r || !p) return nullptr;
  UndoPictureNode* node = resized_node(r, p);
  if (!node) return nullptr;
  node->height = p->height;
  node->width = p->width;
  node->bounds = p->bounds;
  node->origin_h = p->origin_h;
  node->origin_v = p->origin_v;
  // The node shares the planes; the command gives the picture new ones of the new size.
  node->colour = p->planes[plane_colour];
  node->depth = p->planes[plane_depth];
  node->wet = p->planes[plane_wet_1];
  node->wet_2 = p->planes[plane_wet_2];
  node->extra = p->planes[plane_extra];
  if (p->wet_layer)
    if (DirezazIda* copy = new (std::nothrow) DirezazIda(*p->wet_layer)) {
      node->wet_object = p->wet_layer;
      p->wet_layer = copy;
    }
  // The lists tied to pixel positions go with the node; the command builds the resized ones.
  list_trade(p->blocks, node->annotations);
  // Copied, not traded, so the picture still has its friskets for the command to work from.
  if (!list_head_empty(p->frisket_list))
    copy_frisket_list(node->friskets, p->frisket_list);
  if (p->is_canvas) {
    auto* c = static_cast<canvas*>(p);
    // The node's lists are new and empty, so these trades leave the canvas with no mosaic tiles or
    // grout.
    list_trade(c->mosaic_tiles, node->mosaic_tiles);
    list_trade(c->mosaic_grout, node->mosaic_grout);
    node->marquee = c->selection_state.marquee;
    node->view_origin = c->view.docCentre;
  }
  return node;
}

UndoPictureNode* snapshot_resized_channel(UndoRecord* r, cruiser* owner, MaskChannel* m) {
  if (!r || !owner || !m) return nullptr;
  // An owner that is not a picture, such as a vector item, gives a node with a null target;
  // channel_owner is then the only way back to it.
  auto* p = dynamic_cast<picture*>(owner);
  UndoPictureNode* node = p ? resized_node(r, p) : new_node(r);
  if (!node) return nullptr;
  node->channel_owner = owner;
  // Cleared because resized_node copies the flag from the owner, which may be the canvas.
  node->is_canvas = 0;
  node->channel = m;
  node->colour = m->mask_plane;
  node->mask_bounds = m->bounds;
  node->origin_h = m->origin_h;
  node->origin_v = m->origin_v;
  return node;
}

// Nothing is resampled: sizes, planes and lists change places. The caller supplies temporary,
// which every plane trade passes through.
void exchange_resized_pictures(UndoRecord* r, picture_database& temporary) {
  canvas* c = r->owner;
  if (!c) return;
  ListHead& h = r->picture_nodes;
  if (h.next != nullptr) {
    for (ListNode* n = h.next; n != &h; n = n->next) {
      UndoPictureNode* node = node_of(n);
      picture* p = node->target;
      if (node->channel) {
        // Nodes without a channel_owner fall back to their target picture.
        cruiser* owner = node->channel_owner ? node->channel_owner : p;
        if (!owner) continue;
        trade(node->channel->mask_plane, node->colour, temporary);
        // Every mask's rectangles go back with its plane: a channel left at the other size would
        // read its old plane through the new bounds.
        std::swap(node->channel->bounds, node->mask_bounds);
        std::swap(node->channel->origin_h, node->origin_h);
        std::swap(node->channel->origin_v, node->origin_v);
        if (owner->layer_mask == node->channel) {
          owner->mark_changed(1);
          // A vector item's rendering is made again at the size its mask now has.
          if (!p) owner->drop_linked_item();
        }
        continue;
      }
      if (!p) continue;
      std::swap(p->height, node->height);
      std::swap(p->width, node->width);
      exchange_layer_bounds(p, node->bounds);
      std::swap(p->origin_h, node->origin_h);
      std::swap(p->origin_v, node->origin_v);
      trade(p->planes[plane_colour], node->colour, temporary);
      trade(p->planes[plane_depth], node->depth, temporary);
      std::swap(p->wet_layer, node->wet_object);
      trade(p->planes[plane_wet_1], node->wet, temporary);
      trade(p->planes[plane_wet_2], node->wet_2, temporary);
      trade(p->planes[plane_extra], node->extra, temporary);
      list_trade(p->blocks, node->annotations);
      if (p == c) {
        list_trade(c->mosaic_tiles, node->mosaic_tiles);
        list_trade(c->mosaic_grout, node->mosaic_grout);
      }
      // Traded even when the node's list is empty, so a picture that had no friskets gets back an
      // empty list.
      list_trade(p->frisket_list, node->friskets);
      if (p != c) {
        node->marquee = p->bounds;
      } else if (c->get_doc_window()) {
        std::swap(c->view.docCentre, node->view_origin);
        std::swap(c->selection_state.marquee, node->marquee);
      }
    }
  }
  exchange_shape_snapshots(r, false);
  // Has to follow the picture and shape exchanges, since group bounds depend on members that have
  // just changed size.
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) recompute_group_bounds(item);
  }
  // Swapped by hand because the types differ. With the canvas at 300 and 72 in the record, the
  // canvas becomes 72 and the record keeps 300 for the next call. The command must have stored the
  // old resolution there beforehand.
  const double old = c->resolution;
  c->resolution = static_cast<float>(r->double_value);
  r->double_value = old;
  rebuild_channels_list();
  if (c->get_doc_window()) {
    c->invalidate_window();
    BrslEditArea* area = edit_area_of(c);
    BrslDocWindow* window = area ? area->GetDocWindow() : nullptr;
    // The view keeps the zoom it has now: laid out again around the centre just exchanged, it is
    // not set anew, which would pass it through the zoom slider's steps.
    if (full_screen_flag() || !window) {
      set_view_zoom(c->view.zoom, area, false, nullptr);
    } else {
      window->LayoutEditArea();
      area->RefreshView();
      window->UpdateScrollBars();
    }
  }
  redraw_bound_controls(kResolutionControls, false);
}
