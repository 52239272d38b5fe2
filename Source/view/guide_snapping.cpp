#include "view/guide_snapping.h"

#include <cstdlib>

#include "document/tree/canvas.h"
#include "document/tree/GuideRecord.h"
#include "view/Guide.h"
#include "view/guides.h"

namespace {

// The window coordinate of a guide: a vertical guide's horizontal place, a horizontal guide's
// vertical place.
int16_t guide_window_coordinate(const canvas* c, const Guide& g, bool vertical) {
  const FixedPoint on = vertical ? FixedPoint{g.position, 0} : FixedPoint{0, g.position};
  const ShortPoint w = c->doc_fixed_to_window_point(on);
  return vertical ? w.h : w.v;
}

void snap_axis(const canvas* c, const ListHead& ring, bool vertical, int16_t* coordinate) {
  int best = kGuideSnapReach + 1;
  int16_t snapped = *coordinate;
  for (const ListNode* n = ring.next; n && n != &ring; n = n->next) {
    const auto* g = reinterpret_cast<const Guide*>(n);
    const int16_t at = guide_window_coordinate(c, *g, vertical);
    const int distance = std::abs(at - *coordinate);
    if (distance <= kGuideSnapReach && distance < best) {
      best = distance;
      snapped = at;
    }
  }
  *coordinate = snapped;
}

}  // namespace

bool guides_snap(const canvas* c) {
  return c && c->guides && guides_shown(c) && c->guides->flags[kGuidesSnapFlag] != 0;
}

void snap_point_to_guides(const canvas* c, ShortPoint* p) {
  if (!p || !guides_snap(c)) return;
  snap_axis(c, c->guides->guides[kVerticalGuides], true, &p->h);
  snap_axis(c, c->guides->guides[kHorizontalGuides], false, &p->v);
}
