#include "brushes/selection_ring.h"

#include <initializer_list>

#include "tbx_draw.h"

void invert_selection_ring(const ShortRect& r) {
  constexpr int16_t kBar = 2;
  const auto top = static_cast<int16_t>(r.top - kBar), bottom = static_cast<int16_t>(r.bottom + kBar);
  // The corners belong to the side bars alone, so that no pixel is inverted twice.
  const ShortRect left{top, static_cast<int16_t>(r.left - kBar), bottom, r.left};
  const ShortRect below{r.bottom, r.left, bottom, r.right};
  const ShortRect right{top, r.right, bottom, static_cast<int16_t>(r.right + kBar)};
  const ShortRect above{top, r.left, r.top, r.right};
  for (const ShortRect* bar : {&left, &below, &right, &above}) tbx_invert_rect(bar);
}
