#include "effects/paths_to_shapes.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "selection/frisket.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kConvertPathsAlert = 791;
constexpr int16_t kAnswerConvert = 1;
constexpr int16_t kAnswerCancel = 2;
constexpr uint32_t kPathStrokeColour = 0x000000;
constexpr uint32_t kOnePixel = 0x10000;

}  // namespace

int16_t ask_convert_paths_to_shapes() {
  switch (show_alert_style2(kConvertPathsAlert)) {
    case kAnswerConvert: return 1;
    case kAnswerCancel: return 2;
    default: return 0;
  }
}

bool convert_paths_to_shapes(canvas* c) {
  if (!c) return false;
  for (ListNode* n = c->friskets.next; n && n != &c->friskets; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    const int16_t count = static_cast<int16_t>(std::min<size_t>(f->points.size(), INT16_MAX - 1));
    if (count < 2) continue;
    shape* s = create_shape_object();
    TbxHandle points = tbx_alloc_handle_clear(static_cast<int32_t>(sizeof(ShapeControlPoint)) * (count + 1));
    if (!s || !points) {
      if (points) tbx_free_handle(points);
      release_cruiser(s);
      return false;
    }
    auto* p = reinterpret_cast<ShapeControlPoint*>(*points);
    int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
    for (int16_t i = 0; i <= count; ++i) {
      const FrisketPoint& q = f->points[static_cast<size_t>(i % count)];
      const FrisketPoint& next = f->points[static_cast<size_t>((i + 1) % count)];
      p[i].point_flags = kSegmentLeaves | kPointCorner;
      p[i].anchor[0] = q.h, p[i].anchor[1] = q.v;
      // Straight segments: each control point on its anchor.
      p[i].out_control[0] = q.h, p[i].out_control[1] = q.v;
      p[i].in_control_next[0] = next.h, p[i].in_control_next[1] = next.v;
      top = std::min(top, q.v), left = std::min(left, q.h);
      bottom = std::max(bottom, q.v), right = std::max(right, q.h);
    }
    s->points = points;
    s->point_count = count;
    s->flags = kShapeStroke;
    s->stroke_colour = kPathStrokeColour;
    s->stroke_width = kOnePixel;
    set_shape_exact_bounds(*s, ShapeBounds{left, top, right, bottom});
    s->bounds = ShortRect{static_cast<int16_t>(top >> 16), static_cast<int16_t>(left >> 16),
                          static_cast<int16_t>((bottom >> 16) + 1), static_cast<int16_t>((right >> 16) + 1)};
    s->tree_level = 1;
    c->append_child(s);
  }
  return true;
}
