#include "shapes/shape_handles.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kPenModeXor = 10;

}  // namespace

uint8_t& shape_show_marquee() {
  static uint8_t shown = 1;
  return shown;
}

void draw_shape_handles(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  TbxWindowRecord* w = area ? area->GetToolboxWindow() : nullptr;
  if (!c || !w) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  tbx_set_pen_mode(kPenModeXor);
  c->collect_selected();
  for (cruiser* item : c->selected_items) {
    if (item->kind != kind_shape) continue;
    auto* s = static_cast<shape*>(item);
    if (!s->points || !*s->points) continue;
    const auto* points = reinterpret_cast<const ShapeControlPoint*>(*s->points);
    for (int16_t i = 0; i < s->point_count; ++i) {
      ShortPoint at;
      area->DocFixedToWindowPoint(FixedPoint{points[i].anchor[0], points[i].anchor[1]}, at);
      const ShortRect box{static_cast<int16_t>(at.v - 2), static_cast<int16_t>(at.h - 2), static_cast<int16_t>(at.v + 3),
                          static_cast<int16_t>(at.h + 3)};
      tbx_frame_rect(&box);
    }
  }
  tbx_reset_pen();
  tbx_set_current_port(saved);
}
