#include "view/guides.h"

#include <new>

#include "app/graphics/packed_colours.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/GuideRecord.h"
#include "document/tree/RulerState.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/Guide.h"
#include "view/rulers.h"

namespace {

constexpr int16_t kRulerWidth = 15;

Guide* guide_of(ListNode* node) { return reinterpret_cast<Guide*>(node); }

// Walks a ring from its last guide to its first: in ascending position.
template <class Visit>
void each_ascending(ListHead& ring, Visit visit) {
  for (ListNode* n = ring.prev; n && n != &ring;) {
    ListNode* previous = n->prev;
    visit(guide_of(n));
    n = previous;
  }
}

void insert_in_order(ListHead& ring, Guide& g) {
  for (ListNode* n = ring.prev; n && n != &ring; n = n->prev) {
    if (guide_of(n)->position > g.position) {
      g.link.prev = n;
      g.link.next = n->next;
      n->next->prev = &g.link;
      n->next = &g.link;
      return;
    }
  }
  list_prepend(ring, g.link);
}

}  // namespace

bool guides_shown(const canvas* c) { return c && c->guides && c->guides->flags[kGuidesShownFlag] != 0; }

Guide* add_guide(canvas* c, int32_t position, bool vertical) {
  if (!c || !c->guides) return nullptr;
  void* block = tbx_alloc_block(sizeof(Guide));
  if (!block) return nullptr;
  Guide* g = new (block) Guide;
  g->position = position;
  insert_in_order(c->guides->guides[vertical ? kVerticalGuides : kHorizontalGuides], *g);
  return g;
}

void draw_guides(EditAreaView& area) {
  canvas* c = area.doc;
  if (!guides_shown(c) || !area.view || !area.native) return;
  TbxWindowRecord* window = c->port;
  if (!window) return;
  ShortRect clip = area.canvas_area;
  if (rulers_shown(c)) {
    clip.top = static_cast<int16_t>(clip.top + kRulerWidth);
    clip.left = static_cast<int16_t>(clip.left + kRulerWidth);
  }
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  auto draw = [&](Guide* g, FixedPoint from, FixedPoint to) {
    tbx_clip_rect(&clip);
    RgbColor16 previous{};
    tbx_get_fore_color(&previous);
    set_fore_color_packed(g->colour);
    const ShortPoint a = c->doc_fixed_to_window_point(from), b = c->doc_fixed_to_window_point(to);
    tbx_move_pen_to(a.h, a.v);
    tbx_draw_line_to(b.h, b.v);
    tbx_clip_rect(&window->port.portRect);
    tbx_set_fore_color(&previous);
  };
  each_ascending(c->guides->guides[kVerticalGuides], [&](Guide* g) {
    draw(g, FixedPoint{g->position, 0}, FixedPoint{g->position, c->height * 65536});
  });
  each_ascending(c->guides->guides[kHorizontalGuides], [&](Guide* g) {
    draw(g, FixedPoint{0, g->position}, FixedPoint{c->width * 65536, g->position});
  });
  tbx_set_current_port(saved);
}

void free_guides(GuideRecord* guides) {
  if (!guides) return;
  for (ListHead& ring : guides->guides) {
    while (!list_head_empty(ring)) {
      ListNode* n = ring.next;
      list_unlink(*n);
      Guide* g = guide_of(n);
      g->~Guide();
      tbx_free_block(g);
    }
  }
  guides->~GuideRecord();
  tbx_free_block(guides);
}
