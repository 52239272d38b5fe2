/*
 * Notes mosaic tiles and colours in an undo record, and applies such records by exchanging them
 * with the canvas. Laying and erasing are mirror steps over the same entries: one takes the tiles
 * out and notes their places, the other links them back from those places. The tile steps gather
 * the bounds of what they touched and redraw that area once at the end, while the grout step
 * redraws the whole mosaic.
 */
#include "document/undo/undo_mosaic.h"

#include <algorithm>
#include <new>
#include <utility>

#include "document/tree/canvas.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/tile_outlines/tile_outline.h"
#include "tbx_memory.h"

namespace {

template <typename T>
T* new_entry() {
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(T)));
  return block ? new (block) T : nullptr;
}

void grow(const LongRect& a, LongRect& b) {
  b.left = std::min(b.left, a.left);
  b.top = std::min(b.top, a.top);
  b.right = std::max(b.right, a.right);
  b.bottom = std::max(b.bottom, a.bottom);
}

// The redraw area starts as the first tile's rectangle and takes in every further one.
struct RedrawArea {
  LongRect rect;
  bool any = false;
  // A tile without an outline adds nothing. The flag keeps the unset rect from being read: bounds
  // of 10 to 20 and then 15 to 40 across give 10 to 40.
  void add(const MosaicTile* t) {
    if (!t || !t->outline) return;
    if (!any) rect = t->outline->bounds;
    else grow(t->outline->bounds, rect);
    any = true;
  }
};

// Nothing is drawn when no tile added an area or the record has no target. A record without an
// owner uses its target when that is the canvas.
void render(UndoRecord* r, const RedrawArea& area) {
  if (!area.any || !r->target) return;
  canvas* c = r->owner ? r->owner : (r->target && r->target->is_canvas ? static_cast<canvas*>(r->target) : nullptr);
  render_mosaic_rect(c, area.rect, false);
}

template <typename Entry, typename Fn>
void each(ListHead& head, bool first_to_last, Fn&& fn) {
  if (list_head_empty(head)) return;
  for (ListNode* n = first_to_last ? head.next : head.prev; n != &head;) {
    ListNode* next = first_to_last ? n->next : n->prev;
    fn(reinterpret_cast<Entry*>(n));
    n = next;
  }
}

}  // namespace

bool note_mosaic_tile(UndoRecord* r, MosaicTile* tile) {
  if (!r || !tile) return false;
  auto* e = new_entry<UndoMosaicTileEntry>();
  if (!e) return false;
  e->tile = tile;
  // The tile must still be linked here, or this would not be its place in the list.
  e->after = tile->link.prev;
  if (r->mosaic_tiles.next == nullptr) list_head_init(r->mosaic_tiles);
  list_append(r->mosaic_tiles, e->link);
  return true;
}

bool note_mosaic_tile_at_front(UndoRecord* r, MosaicTile* tile) {
  if (!r || !tile) return false;
  auto* e = new_entry<UndoMosaicTileEntry>();
  if (!e) return false;
  // The predecessor stays null, and the erase step skips such an entry until the lay step has
  // filled it in.
  e->tile = tile;
  if (r->mosaic_tiles.next == nullptr) list_head_init(r->mosaic_tiles);
  list_prepend(r->mosaic_tiles, e->link);
  return true;
}

bool note_mosaic_colour(UndoRecord* r, MosaicTile* tile) {
  if (!r || !tile) return false;
  auto* e = new_entry<UndoMosaicColourEntry>();
  if (!e) return false;
  e->tile = tile;
  e->colour = tile->colour;
  if (r->mosaic_colours.next == nullptr) list_head_init(r->mosaic_colours);
  list_append(r->mosaic_colours, e->link);
  return true;
}

void undo_mosaic_lay_tiles_step(UndoRecord* r) {
  RedrawArea area;
  each<UndoMosaicTileEntry>(r->mosaic_tiles, true, [&area](UndoMosaicTileEntry* e) {
    if (!e->tile) return;
    // The place is noted as the tile leaves, after earlier entries have gone, which is why the
    // erase step must walk the other way.
    e->after = e->tile->link.prev;
    list_unlink(e->tile->link);
    area.add(e->tile);
  });
  render(r, area);
}

void undo_mosaic_erase_tiles_step(UndoRecord* r) {
  RedrawArea area;
  // Last to first: each tile goes back after a node that is already in place again.
  each<UndoMosaicTileEntry>(r->mosaic_tiles, false, [&area](UndoMosaicTileEntry* e) {
    if (!e->tile || !e->after) return;
    list_prepend(*e->after, e->tile->link);
    area.add(e->tile);
  });
  render(r, area);
}

void undo_mosaic_color_tiles_step(UndoRecord* r) {
  RedrawArea area;
  each<UndoMosaicColourEntry>(r->mosaic_colours, false, [&area](UndoMosaicColourEntry* e) {
    if (!e->tile) return;
    // The entry keeps the colour taken off, so the next application puts it back.
    std::swap(e->tile->colour, e->colour);
    area.add(e->tile);
  });
  render(r, area);
}

void undo_mosaic_grout_color_step(UndoRecord* r) {
  auto* c = r->owner;
  if (!c) return;
  // The record's signed long_value carries the unsigned colour through casts and receives the
  // replaced one.
  const uint32_t old = c->paper_colour;
  c->paper_colour = static_cast<uint32_t>(r->long_value);
  r->long_value = static_cast<int32_t>(old);
  render_whole_mosaic(c, true);
}
