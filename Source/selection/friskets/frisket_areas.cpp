#include "selection/friskets/frisket_areas.h"

#include <algorithm>

#include "selection/frisket.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// Room for the handles drawn round an outline.
constexpr int16_t kHandleMargin = 5;

int16_t whole_pixel(int64_t fixed, bool up) {
  const int64_t v = up ? (fixed + 0xFFFF) >> 16 : fixed >> 16;
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767));
}

}  // namespace

void invalidate_frisket_area(const Frisket* f) {
  BrslEditArea* area = current_edit_area();
  if (!f || !area || f->bounds.right < f->bounds.left || f->bounds.bottom < f->bounds.top) return;
  const ShortRect doc{whole_pixel(f->bounds.top, false), whole_pixel(f->bounds.left, false),
                      whole_pixel(f->bounds.bottom, true), whole_pixel(f->bounds.right, true)};
  ShortRect window{};
  area->DocRectToWindowBounds(doc, window);
  tbx_inset_rect(&window, -kHandleMargin, -kHandleMargin);
  area->InvalidateArea(window);
}
