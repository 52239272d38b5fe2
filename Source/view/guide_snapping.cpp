/*
 * Moves a pointer onto nearby guides, either for the point itself or for a rectangle being
 * dragged. Both functions treat the two directions separately and walk each ring in ascending
 * position, stopping at the first guide that catches. The point version measures the distance in
 * window pixels, the rectangle version in document pixels, so only the latter's reach on screen
 * changes with the zoom.
 */
#include "view/guide_snapping.h"

#include <cstdlib>

#include "document/tree/canvas.h"
#include "document/tree/GuideSet.h"
#include "view/guide_walk.h"
#include "view/guides.h"
#include "windows/BrslEditArea.h"

namespace {

// Adding half a pixel before the shift rounds to nearest: 0x18000, or 1.5, gives 2.
int32_t whole_pixels(int32_t fixed) { return (fixed + 0x8000) >> 16; }

// The limit is exclusive: a distance of 5 catches, 6 does not.
bool near(int32_t a, int32_t b) { return std::abs(a - b) < kGuideSnapReach; }

}  // namespace

bool guides_snap(const canvas* c) { return guides_shown(c) && c->guides->snap != 0; }

void snap_point_to_guides(const canvas* c, ShortPoint* p) {
  if (!c || !p || !c->port || !c->guides) return;
  // Starts as the pointer's own place, so a direction without a near guide keeps its coordinate.
  FixedPoint doc = c->window_point_to_doc_fixed(*p);
  each_guide_ascending(c->guides->vertical, [&](const Guide* g) {
    if (!near(p->h, c->doc_fixed_to_window_point(FixedPoint{g->position, 0}).h)) return false;
    doc.x = g->position;
    return true;
  });
  each_guide_ascending(c->guides->horizontal, [&](const Guide* g) {
    if (!near(p->v, c->doc_fixed_to_window_point(FixedPoint{0, g->position}).v)) return false;
    doc.y = g->position;
    return true;
  });
  *p = c->doc_fixed_to_window_point(doc);
}

void snap_rect_to_guides(BrslEditArea* area, ShortPoint* pointer, ShortPoint top_left, ShortPoint bottom_right,
                         int16_t offset_h, int16_t offset_v) {
  if (!area || !pointer || !area->GetCanvas() || !area->GetCanvas()->guides) return;
  const GuideSet& set = *area->GetCanvas()->guides;
  ShortPoint p;
  area->WindowPointToDoc(*pointer, p);
  // One direction: the near edge first, then the pointer, then the far edge; the first guide
  // that catches any of them ends the walk.
  auto snap = [](const ListHead& ring, int16_t& at, int32_t first, int32_t last, int32_t offset) {
    // With corners 20 and 120, offset 10 and the pointer at 103, the dragged edges lie at 93 and
    // 193. A guide at 95 catches the left edge and moves the pointer to 105; one at 190 catches
    // the right edge and moves it to 100.
    each_guide_ascending(ring, [&](const Guide* g) {
      const int32_t guide = whole_pixels(g->position);
      if (near(at - offset, guide)) {
        at = static_cast<int16_t>(guide + offset);
      } else if (near(at, guide)) {
        at = static_cast<int16_t>(guide);
      } else if (near(at + last - (first + offset), guide)) {
        at = static_cast<int16_t>(guide - last + first + offset);
      } else {
        return false;
      }
      return true;
    });
  };
  snap(set.vertical, p.h, top_left.h, bottom_right.h, offset_h);
  snap(set.horizontal, p.v, top_left.v, bottom_right.v, offset_v);
  area->DocPointToWindow(p, *pointer);
}
