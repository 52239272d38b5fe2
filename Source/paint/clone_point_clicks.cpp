#include "paint/clone_point_clicks.h"

#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"

namespace {

constexpr int32_t kCrossCursor = 2;

// A click in the window's margin around the picture places its point on the nearest pixel of
// the picture's edge.
void place_clicked_point(const Vantyr::Brisal::Tools::DocMousePoint& point, bool source) {
  const SubstituteInForAction tool_variant;
  set_cursor_by_id(kCrossCursor, 0);
  int32_t h = point.doc_h, v = point.doc_v;
  keep_on_picture(point.doc, &h, &v);
  if (source)
    add_clone_source_at(point.doc, static_cast<int16_t>(h), static_cast<int16_t>(v), false);
  else
    add_clone_destination_at(static_cast<int16_t>(h), static_cast<int16_t>(v));
}

}  // namespace

void add_clone_source_point(Vantyr::Brisal::Tools::DocMousePoint& point) { place_clicked_point(point, true); }

void add_clone_destination_point(Vantyr::Brisal::Tools::DocMousePoint& point) { place_clicked_point(point, false); }
