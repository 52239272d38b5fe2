#include "paint/clone_point_clicks.h"

#include <algorithm>

#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"

namespace {

constexpr int32_t kCrossCursor = 2;

}  // namespace

void add_clone_source_point(Vantyr::Brisal::Tools::DocMousePoint& point) {
  const SubstituteInForAction tool_variant;
  set_cursor_by_id(kCrossCursor, 0);
  // A click in the window's margin around the picture lands on the nearest pixel of its edge:
  // a source point off the picture would have the next stroke copy from nothing.
  int32_t h = point.doc_h, v = point.doc_v;
  if (const canvas* c = point.doc; c && c->width > 0 && c->height > 0) {
    h = std::clamp<int32_t>(h, 0, c->width - 1);
    v = std::clamp<int32_t>(v, 0, c->height - 1);
  }
  add_clone_source_at(point.doc, static_cast<int16_t>(h), static_cast<int16_t>(v), false);
}

void add_clone_destination_point(Vantyr::Brisal::Tools::DocMousePoint& point) {
  const SubstituteInForAction tool_variant;
  set_cursor_by_id(kCrossCursor, 0);
  add_clone_destination_at(static_cast<int16_t>(point.doc_h), static_cast<int16_t>(point.doc_v));
}
