/*
 * Owns the life, order and drawing of a document's guides. Following next, each ring runs from the
 * largest position to the smallest, and the ascending walks elsewhere rely on this, so a changed
 * position must be followed by resort_guide. Guides are allocated in add_guide and released in
 * remove_guide, which the clearing and freeing functions go through. Drawing visits both rings and
 * paints a line per guide straight into the window.
 */
#include "view/guides.h"

#include <new>

#include "app/graphics/packed_colours.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/Guide.h"
#include "view/guide_walk.h"
#include "view/rulers.h"

bool guides_shown(const canvas* c) { return c && c->guides && c->guides->visible != 0; }

// Walks up from the smallest position and links the guide just after the first larger one. In a
// ring of 300, 200, 100 a guide at 150 stops at 200 and gives 300, 200, 150, 100. Of equal
// positions the newcomer ends up nearer the front.
void insert_guide_in_order(GuideSet& set, Guide& g, bool vertical) {
  ListHead& ring = set.ring(vertical);
  for (ListNode* n = ring.prev; n && n != &ring; n = n->prev) {
    if (guide_of(n)->position > g.position) {
      g.link.prev = n;
      g.link.next = n->next;
      // The old neighbour is reached through n->next, so it must be relinked before that pointer
      // is overwritten.
      n->next->prev = &g.link;
      n->next = &g.link;
      return;
    }
  }
  // No larger position was found, or the ring is empty: the front is the place for the largest.
  list_prepend(ring, g.link);
}

Guide* add_guide(canvas* c, int32_t position, bool vertical) {
  if (!c || !c->guides) return nullptr;
  void* block = tbx_alloc_block(sizeof(Guide));
  if (!block) return nullptr;
  // Built in place in a toolbox block, so it has to be released by remove_guide and not by delete.
  Guide* g = new (block) Guide;
  g->position = position;
  insert_guide_in_order(*c->guides, *g, vertical);
  return g;
}

void resort_guide(Guide* g, bool vertical) {
  canvas* c = current_canvas;
  if (!g || !c || !c->guides) return;
  const ListHead& ring = c->guides->ring(vertical);
  // A guide alone in its ring is in order already.
  if (ring.next == ring.prev) return;
  // Taken out first, or the search would meet the guide itself and could link it to itself.
  list_unlink(g->link);
  insert_guide_in_order(*c->guides, *g, vertical);
}

void remove_guide(Guide* g) {
  if (!g) return;
  // Unlinked while still alive, because the neighbours' pointers lead to the link inside the block
  // about to be freed.
  list_unlink(g->link);
  g->~Guide();
  tbx_free_block(g);
}

void clear_guides(GuideSet* guides) {
  if (!guides) return;
  // Takes the first guide afresh each time, since the one just removed can no longer lead to the
  // next.
  for (ListHead* ring : {&guides->vertical, &guides->horizontal})
    while (!list_head_empty(*ring)) remove_guide(guide_of(ring->next));
}

void fill_guide_marker(bool vertical, int16_t at, int16_t inner) {
  // Rows (or columns) of the triangle from its wide base 8 pixels inside the edge to its tip 3
  // pixels inside; one line each so that an inverting pen inverts every pixel once.
  constexpr int kRows = 5;
  // The six rows get half widths 4, 3, 2, 2, 1 and 0, so the base is nine pixels wide and the tip
  // a single one.
  for (int row = 0; row <= kRows; ++row) {
    const int16_t half = static_cast<int16_t>(4 - (4 * row + kRows / 2) / kRows);
    const int16_t across = static_cast<int16_t>(inner - 8 + row);
    if (vertical) {
      tbx_move_pen_to(static_cast<int16_t>(at - half), across);
      tbx_draw_line_to(static_cast<int16_t>(at + half), across);
    } else {
      tbx_move_pen_to(across, static_cast<int16_t>(at - half));
      tbx_draw_line_to(across, static_cast<int16_t>(at + half));
    }
  }
}

void draw_guide_line(canvas* c, const ShortRect& view_rect, const Guide& g, bool vertical) {
  TbxWindowRecord* window = c ? c->port : nullptr;
  if (!window) return;
  ShortRect clip = view_rect;
  // Lines never cross the rulers.
  if (rulers_shown(c)) {
    clip.top = static_cast<int16_t>(clip.top + kRulerBandWidth);
    clip.left = static_cast<int16_t>(clip.left + kRulerBandWidth);
  }
  tbx_set_current_port(&window->port);
  tbx_clip_rect(&clip);
  RgbColor16 previous{};
  tbx_get_fore_color(&previous);
  const FixedPoint from = vertical ? FixedPoint{g.position, 0} : FixedPoint{0, g.position};
  const FixedPoint to = vertical ? FixedPoint{g.position, c->height * 65536} : FixedPoint{c->width * 65536, g.position};
  const ShortPoint a = c->doc_fixed_to_window_point(from), b = c->doc_fixed_to_window_point(to);
  set_fore_color_packed(g.colour);
  tbx_move_pen_to(a.h, a.v);
  tbx_draw_line_to(b.h, b.v);
  // Opens the clip to the whole port again and gives the colour back. The window stays the current
  // port; draw_guides restores the earlier one after its last line.
  tbx_clip_rect(&window->port.portRect);
  tbx_set_fore_color(&previous);
}

void draw_guides(EditAreaView& area) {
  canvas* c = area.doc;
  if (!guides_shown(c) || !area.view || !area.native || !c->port) return;
  ++guide_drawings();
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  for (bool vertical : {true, false})
    each_guide_ascending(c->guides->ring(vertical), [&](const Guide* g) {
      draw_guide_line(c, area.canvas_area, *g, vertical);
      return false;
    });
  tbx_set_current_port(saved);
}

uint64_t& guide_drawings() {
  static uint64_t count = 0;
  return count;
}

void free_guides(GuideSet* guides) {
  if (!guides) return;
  // The guides go first, while the ring heads inside the set still exist.
  clear_guides(guides);
  guides->~GuideSet();
  tbx_free_block(guides);
}
