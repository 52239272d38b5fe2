/*
 * Changes the size of a canvas, a layer or the layers of a group by four margins, positive to add
 * and negative to cut. For each plane a new one is made, the surviving part copied, and the two
 * swapped, so that the undo node ends up owning the old plane. resize_canvas and resize_layer
 * expect the caller to have begun an undo record, and add their nodes to the newest one. Both then
 * pass the top and left margins to shift_layer_and_view, which moves whatever is placed relative
 * to the pixels. A canvas that was only cut also loses the layers and friskets left outside it.
 */
#include "effects/canvas_resize.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "direzazida.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_stack.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pictures.h"
#include "effects/annotations/annotations.h"
#include "paint/digital_wet_paint.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/floating/layer_adjuster.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_moves.h"
#include "selection/selection_commands.h"
#include "selection/layer_masks.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kBusyCursorId = 4;
// Top byte of the new canvas area; the paper colour fills the other three.
constexpr uint32_t kUnselected = 0xFF000000u;
constexpr int16_t kRemoveLayersOperation = 49;
constexpr int16_t kRemoveFrisketsOperation = 251;
constexpr uint32_t kPluginOwnsSource = 0x1;

ShortRect moved(ShortRect r, int16_t dh, int16_t dv) { return tbx_moved_rect(r, dh, dv); }

// Limits a rectangle to 0..height and 0..width. One that lies wholly outside would come out
// inverted and is made empty instead: on a width of 100, left 120 and right 150 become 120 and
// 120.
ShortRect clipped(const ShortRect& r, int16_t height, int16_t width) {
  ShortRect out{std::max<int16_t>(r.top, 0), std::max<int16_t>(r.left, 0), std::min(r.bottom, height),
                std::min(r.right, width)};
  if (out.bottom < out.top) out.bottom = out.top;
  if (out.right < out.left) out.right = out.left;
  return out;
}

// Where the part of the old picture that survives lies in the old and in the new one.
struct Overlap {
  int16_t from_v = 0, from_h = 0, to_v = 0, to_h = 0, rows = 0, columns = 0;
};

// A cut margin moves the start in the old picture, an added one the start in the new. Height 100
// with top -10 and bottom 20 gives from_v 10, to_v 0 and 90 rows, in a new height of 110. The
// count can reach zero or less, as with top -100 and bottom 50, where nothing of the old picture
// survives.
Overlap overlap_of(int16_t height, int16_t width, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  Overlap o;
  o.from_v = static_cast<int16_t>(std::max(0, -top));
  o.from_h = static_cast<int16_t>(std::max(0, -left));
  o.to_v = static_cast<int16_t>(std::max<int16_t>(0, top));
  o.to_h = static_cast<int16_t>(std::max<int16_t>(0, left));
  o.rows = static_cast<int16_t>(height + std::min<int16_t>(0, top) + std::min<int16_t>(0, bottom));
  o.columns = static_cast<int16_t>(width + std::min<int16_t>(0, left) + std::min<int16_t>(0, right));
  return o;
}

// row must hold at least o.columns pixels. An overlap without rows or columns copies nothing and
// leaves the new plane as created.
void copy_overlap(IPictureDatabase* from, IPictureDatabase* to, const Overlap& o, std::vector<uint32_t>& row,
                  bool mask) {
  if (!from || !to || o.rows <= 0 || o.columns <= 0) return;
  for (int16_t y = 0; y < o.rows; ++y) {
    const auto a = static_cast<int16_t>(o.from_v + y), b = static_cast<int16_t>(o.to_v + y);
    if (mask) {
      from->pb_get_mask(a, o.from_h, o.columns, row.data(), 3, false);
      to->pb_put_mask(b, o.to_h, o.columns, row.data(), 3, false);
    } else {
      from->pb_get(a, o.from_h, o.columns, row.data());
      to->pb_put(b, o.to_h, o.columns, row.data());
    }
  }
}

bool valid(const picture_database& m) { return m.database() && m.database()->IsValid(); }

// A new plane of the new size like the live one, the overlap copied into it, and the two trade
// places: the slot keeps the old plane.
void replace_plane(picture_database& slot, picture_database& live, picture* owner, int16_t width, int16_t height,
                   const Overlap& o, std::vector<uint32_t>& row, const uint32_t* fill) {
  IPictureDatabase* old = live.database();
  // A picture need not have each kind of plane; a missing one leaves the slot empty, which callers
  // can test with valid().
  if (!old || !old->IsValid()) return;
  // With a fill colour the new area starts in that colour; otherwise the new plane is modelled on
  // the old one.
  IPictureDatabase* db = fill ? IRIP::CreatePictureDatabase(width, height, *fill, old->GetType(), 0.0, 0.0)
                              : IRIP::CreatePictureDatabase(width, height, old);
  if (!db || !slot.adopt(db, owner)) return;
  slot.created = live.created;
  // The copy has to precede the swap, while live still holds the old plane.
  copy_overlap(old, db, o, row, false);
  std::swap(slot, live);
}

// The same for a mask channel's packed plane, filled with the old plane's constant value.
void replace_mask_plane(picture_database& slot, MaskChannel* m, picture* owner, int16_t width, int16_t height,
                        const Overlap& o, std::vector<uint32_t>& row) {
  IPictureDatabase* old = m->mask_plane.database();
  if (!old) return;
  // Four mask pixels share one 32-bit element, so the width is rounded up: 101 pixels need 26.
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>((width + 3) / 4), height,
                                                     old->GetConstValue(), old->GetType(), 0.0, 0.0);
  if (!db || !slot.adopt(db, owner)) return;
  copy_overlap(old, db, o, row, true);
  std::swap(slot, m->mask_plane);
  // The channel now covers the whole new picture. Its former bounds are lost here, so the caller
  // must have saved them.
  m->bounds = ShortRect{0, 0, height, width};
}

// One node per mask channel of the picture, each taking the channel's old plane; false (message
// 11) when a node cannot be had.
bool resize_mask_channels(UndoRecord* r, picture* p, int16_t width, int16_t height, const Overlap& o,
                          std::vector<uint32_t>& row) {
  // The list is circular, with its head inside the picture: reaching the head again ends the walk.
  for (ListNode* n = p->mask_channels.next; n && n != &p->mask_channels; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    UndoPictureNode* node = append_channel_node(r, p, m, height, width);
    if (!node) {
      error_alert(kOutOfMemoryAlert);
      return false;
    }
    // Saved before replace_mask_plane overwrites the channel's bounds.
    node->mask_bounds = m->bounds;
    node->channel_resized = 1;
    r->building = 1;
    replace_mask_plane(node->colour, m, p, width, height, o, row);
    r->building = 0;
  }
  return true;
}

// The wet paint's state as it was goes to the node; the picture goes on with a copy.
void keep_wet_layer(UndoPictureNode* node, picture* p) {
  // Called before find_wet_area_again, so that the search works on the picture's copy and the node
  // keeps the state from before the resize. If the copy cannot be made, the picture keeps its
  // object and the node gets none.
  if (!p->wet_layer) return;
  if (DirezazIda* copy = new (std::nothrow) DirezazIda(*p->wet_layer)) {
    node->wet_object = p->wet_layer;
    p->wet_layer = copy;
  }
}

bool meets_canvas(const canvas& c, const ShortRect& r) {
  const ShortRect whole{0, 0, c.height, c.width};
  ShortRect common{};
  return tbx_intersect_rect(&r, &whole, &common);
}

}  // namespace

// Adjusts positions after margins dh (left) and dv (top) were put on picture p, whose new size
// must already be set. For a canvas, its layers, marquee, friskets, annotations and view centre
// move along with the pixels. For a layer, its origin moves the opposite way, so its pixels stay
// where they were on the canvas. keep_layers and keep_friskets leave those parts unmoved.
void shift_layer_and_view(BrslEditArea* area, picture* p, int16_t dh, int16_t dv, bool document, bool keep_layers,
                            bool keep_friskets) {
  if (!p) return;
  // For a layer, c is the canvas it is shown on and may be null; for a document it is p itself.
  canvas* c = document ? dynamic_cast<canvas*>(p) : current_canvas;
  const bool moves = dh != 0 || dv != 0;
  if (!document) {
    // Margins on the right and bottom alone move nothing, so a redraw is enough.
    if (!moves) {
      if (c) update_canvas_rect(c, p, nullptr, true, true);
      return;
    }
    // Taken before the move, so that the outline's old place can be redrawn afterwards.
    const ShortRect before = area ? layer_outline_view_rect(area, p) : ShortRect{};
    // With 10 columns added on the left, an origin of 50 becomes 40; the old column 0 is now
    // column 10 and still lies at 50 on the canvas.
    p->origin_h = static_cast<int16_t>(p->origin_h - dh);
    p->origin_v = static_cast<int16_t>(p->origin_v - dv);
    p->bounds.top = static_cast<int16_t>(p->bounds.top - dv);
    p->bounds.left = static_cast<int16_t>(p->bounds.left - dh);
    // Bottom and right follow from the new size, so the bounds grow or shrink as well as move.
    p->bounds.bottom = static_cast<int16_t>(p->bounds.top + p->height);
    p->bounds.right = static_cast<int16_t>(p->bounds.left + p->width);
    // The pixels kept their place, and so does the mask: fitted to the new bounds as they are, it
    // would take them for a move of the layer.
    rest_layer_mask_on(p->layer_mask, p->bounds);
    fit_picture_to_canvas(p);
    if (area) area->InvalidateArea(before);
  }
  if (moves) {
    if (document && c) {
      c->selection_state.marquee = moved(c->selection_state.marquee, dh, dv);
      if (!keep_layers)
        for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
          move_layer_by(cruiser::from_link(n), dh, dv);
    }
    if (!keep_friskets && !list_head_empty(p->frisket_list)) {
      // Friskets are placed in 16.16. Multiplying gives the same as a shift by 16 and is also well
      // defined for negative margins.
      const FixedPoint delta{static_cast<int32_t>(dh) * 0x10000, static_cast<int32_t>(dv) * 0x10000};
      for (ListNode* n = p->frisket_list.next; n != &p->frisket_list; n = n->next) offset_frisket(Frisket::from_link(n), delta);
      // Moved together with the friskets; with an empty list the mask bounds stay and are only
      // clipped below.
      p->mask_bounds = moved(p->mask_bounds, dh, dv);
    }
    if (!p->annotations.empty()) offset_annotations(p, dh, dv);
  }
  // Clipping comes after the move: done before, it would cut against the new size a rectangle
  // still in old coordinates.
  p->mask_bounds = clipped(p->mask_bounds, p->height, p->width);
  if (!document) {
    if (c && moves) make_layer_current(c, p);
    return;
  }
  if (!c) return;
  c->selection_state.marquee = clipped(c->selection_state.marquee, c->height, c->width);
  // Rebuilt from the bounds as moved and clipped above.
  if (c->selection_state.mask_selection) rebuild_marquee_outline(&c->mask_bounds);
  // The view keeps showing the same pixels where they were on the screen.
  c->view.docCentre.x += static_cast<int32_t>(dh) * 0x10000;
  c->view.docCentre.y += static_cast<int32_t>(dv) * 0x10000;
  // The view is rebuilt from the new centre before the window is redrawn.
  c->build_view();
  c->invalidate_window();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

// Expects the undo record for this operation to be the newest one. Margins that leave less than
// one pixel or exceed 16-bit coordinates are ignored, with nothing changed.
void resize_canvas(BrslEditArea* area, canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  if (!c) return;
  UndoRecord* r = newest_undo_record(c);
  const int32_t height = c->height + top + bottom, width = c->width + left + right;
  if (height < 1 || width < 1 || height > INT16_MAX || width > INT16_MAX) return;
  const auto new_height = static_cast<int16_t>(height), new_width = static_cast<int16_t>(width);
  std::vector<uint32_t> row;
  try {
    // Wide enough for a row of either size. Like the node below, it is obtained before any plane
    // is touched, so a failure here leaves the canvas as it was.
    row.resize(static_cast<size_t>(std::max<int32_t>(c->width, width)));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  UndoPictureNode* node = append_picture_node(r, c);
  if (!node) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  node->is_canvas = 1;
  // Undo moves the content back by the margins, redo forward again.
  node->offset_h = left;
  node->offset_v = top;
  node->extra = c->planes[plane_extra];  // untouched: both sides share it
  const uint32_t fill = (c->paper_colour & 0x00FFFFFF) | kUnselected;
  set_cursor_by_id(kBusyCursorId, 0);
  // Needs the old height and width, so it must come before they are replaced further down.
  const Overlap o = overlap_of(c->height, c->width, top, left, bottom, right);
  r->building = 1;
  // Only the colour plane gets a fill, so that added margins show paper.
  replace_plane(node->colour, c->planes[plane_colour], c, new_width, new_height, o, row, &fill);
  replace_plane(node->depth, c->planes[plane_depth], c, new_width, new_height, o, row, nullptr);
  replace_plane(node->wet, c->planes[plane_wet_1], c, new_width, new_height, o, row, nullptr);
  r->building = 0;
  keep_wet_layer(node, c);
  // Set before the calls below, which work with the new size.
  c->height = new_height;
  c->width = new_width;
  // Margins on the top or left moved the wet paint inside its plane.
  find_wet_area_again(c);
  const bool channels_done = resize_mask_channels(r, c, new_width, new_height, o, row);
  // This plane is thrown away and not kept for undo.
  if (valid(c->planes[plane_wet_2])) {
    c->planes[plane_wet_2].database()->dispose_database();
    c->planes[plane_wet_2].release();
  }
  c->bounds = ShortRect{0, 0, new_height, new_width};
  // The order changes here: the function takes the horizontal shift first, so left comes before
  // top.
  shift_layer_and_view(area, c, left, top, true, false, false);
  // Only when no side was enlarged. With a mix of cut and added margins, layers and friskets
  // outside stay, as they do when a mask channel could not be resized.
  if (channels_done && top <= 0 && left <= 0 && bottom <= 0 && right <= 0) {
    remove_layers_outside_canvas(c);
    if (list_head_empty(c->frisket_list)) {
      rebuild_marquee_outline(&c->mask_bounds);
    } else {
      // The friskets go first, and then the selection mask, which covered them at the old size, is
      // erased.
      remove_friskets_outside_canvas(c);
      erase_selection_mask(c);
    }
  }
  // The grids are kept as they were so that undo gives them back; then they keep their size and
  // their place over the content. They go with the canvas's record, the one whose grids undo
  // exchanges (the mask channels' records after it hold only their planes).
  node->divine_saved = c->divine_proportion.enabled ? 1 : 0;
  // Copied before the rescaling changes it; the same holds for the layout grid below.
  if (node->divine_saved) node->divine = c->divine_proportion;
  rescale_golden_grid(c, top, left, bottom, right);
  node->grid_saved = c->layout_grid.enabled ? 1 : 0;
  if (node->grid_saved) node->grid = c->layout_grid;
  rescale_layout_grid(c, top, left, bottom, right);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

// Unlinks the layers whose bounds no longer touch the canvas, as an undoable step of its own. The
// step is begun at the first such layer, so a canvas with none outside gets no empty step.
void remove_layers_outside_canvas(canvas* c) {
  if (!c) return;
  bool begun = false;
  for (ListNode* n = c->children.next; n && n != &c->children;) {
    // Read before the item can be unlinked, which would break its link to the next one.
    ListNode* next = n->next;
    cruiser* item = cruiser::from_link(n);
    if (!meets_canvas(*c, item->bounds)) {
      if (!begun) begin_layer_list_undo(kRemoveLayersOperation, c);
      begun = true;
      // The flag is shared, so it is set only around the unlinking and then put back to its former
      // value.
      const uint8_t saved = undoable_layer_removal;
      undoable_layer_removal = 1;
      unlink_layer_from_stack(c, item);
      undoable_layer_removal = saved;
    }
    n = next;
  }
  if (!begun) return;
  // Set again after the removal, since the list it belongs to has changed.
  c->set_current_layer(c->current_layer);
  refresh_layer_controls(true);
}

// Works like the removal of layers, on the canvas's friskets: the undo step begins at the first
// one outside, before it is freed.
void remove_friskets_outside_canvas(canvas* c) {
  if (!c) return;
  bool begun = false;
  for (ListNode* n = c->frisket_list.next; n && n != &c->frisket_list;) {
    ListNode* next = n->next;
    Frisket* f = Frisket::from_link(n);
    // From 16.16 to whole pixels, rounded to nearest: 10.5 becomes 11 and 10.25 becomes 10.
    const ShortRect r{static_cast<int16_t>((f->bounds.top + 0x8000) >> 16), static_cast<int16_t>((f->bounds.left + 0x8000) >> 16),
                      static_cast<int16_t>((f->bounds.bottom + 0x8000) >> 16),
                      static_cast<int16_t>((f->bounds.right + 0x8000) >> 16)};
    if (!meets_canvas(*c, r)) {
      if (!begun) begin_selection_undo(c, kRemoveFrisketsOperation);
      begun = true;
      free_frisket(f);
    }
    n = next;
  }
}

// The same exchange of planes for a layer, added to the newest undo record of the current canvas.
// New area gets no paper colour, and the extra plane is replaced too, where a canvas shares it
// with its node.
void resize_layer(BrslEditArea* area, picture* l, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  canvas* c = current_canvas;
  if (!c || !l) return;
  const int32_t height = l->height + top + bottom, width = l->width + left + right;
  if (height < 1 || width < 1 || height > INT16_MAX || width > INT16_MAX) return;
  const auto new_height = static_cast<int16_t>(height), new_width = static_cast<int16_t>(width);
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(std::max<int32_t>(l->width, width)));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  UndoRecord* r = newest_undo_record(c);
  UndoPictureNode* node = append_picture_node(r, l);
  if (!node) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  set_cursor_by_id(kBusyCursorId, 0);
  const Overlap o = overlap_of(l->height, l->width, top, left, bottom, right);
  auto* plugin = l->kind == kind_dynamic_layer ? dynamic_cast<cruiser_plugin*>(l) : nullptr;
  // A source layer is resized along only when the plugin's flag says it owns it; otherwise source
  // stays null and the steps for it are skipped.
  layer* source = plugin && (plugin->plugin_flags & kPluginOwnsSource) ? plugin->source_layer : nullptr;
  r->building = 1;
  replace_plane(node->colour, l->planes[plane_colour], l, new_width, new_height, o, row, nullptr);
  replace_plane(node->depth, l->planes[plane_depth], l, new_width, new_height, o, row, nullptr);
  replace_plane(node->wet, l->planes[plane_wet_1], l, new_width, new_height, o, row, nullptr);
  replace_plane(node->extra, l->planes[plane_extra], l, new_width, new_height, o, row, nullptr);
  if (source && source->height + top + bottom >= 1 && source->width + left + right >= 1) {
    const Overlap so = overlap_of(source->height, source->width, top, left, bottom, right);
    replace_plane(node->source, source->planes[plane_colour], source,
                  static_cast<int16_t>(source->width + left + right), static_cast<int16_t>(source->height + top + bottom),
                  so, row, nullptr);
  }
  r->building = 0;
  keep_wet_layer(node, l);
  l->height = new_height;
  l->width = new_width;
  find_wet_area_again(l);
  // A valid plane in the node shows that the source's plane was really exchanged; only then may
  // its size change, or size and plane would disagree.
  if (source && valid(node->source)) {
    source->height = static_cast<int16_t>(source->height + top + bottom);
    source->width = static_cast<int16_t>(source->width + left + right);
  }
  resize_mask_channels(r, l, new_width, new_height, o, row);
  // Runs after the sizes are set, because the new bounds are computed from them.
  shift_layer_and_view(area, l, left, top, false, false, false);
  if (source && valid(node->source)) shift_layer_and_view(area, source, left, top, false, false, false);
  if (auto* image = dynamic_cast<layer*>(l)) update_layer_bounds(image, false);
  // A dynamic layer's bounds are its planes, not their content: margins taken off or added only at
  // the bottom or right move nothing, yet its extent changed all the same.
  if (plugin) {
    l->bounds.bottom = static_cast<int16_t>(l->bounds.top + l->height);
    l->bounds.right = static_cast<int16_t>(l->bounds.left + l->width);
  }
}

// Applies the same four margins to each pixel layer in the group and goes down into nested groups.
// Members of other kinds are left alone, and so is anything that is not a group.
void resize_group_layers(BrslEditArea* area, cruiser* group, int16_t top, int16_t left, int16_t bottom,
                         int16_t right) {
  auto* g = dynamic_cast<cruiser_group*>(group);
  if (!g) return;
  for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    cruiser* member = cruiser::from_link(n);
    if (member->kind == kind_group)
      resize_group_layers(area, member, top, left, bottom, right);
    else if (is_pixel_layer_kind(member->kind))
      resize_layer(area, dynamic_cast<picture*>(member), top, left, bottom, right);
  }
  // Done after the members, so an inner group has its new bounds before the outer one is computed
  // from them.
  if (group->kind == kind_group) recompute_group_bounds(group);
}
