#include "paint/clone_point_clicks.h"

#include "app/graphics/cursor_registry.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"

namespace {

constexpr int32_t kCrossCursor = 2;

}  // namespace

void add_clone_source_point(Vantyr::Brisal::Tools::DocMousePoint& point) {
  const SubstituteInForAction tool_variant;
  set_cursor_by_id(kCrossCursor, 0);
  add_clone_source_at(point.doc, static_cast<int16_t>(point.doc_h), static_cast<int16_t>(point.doc_v), false);
}

void add_clone_destination_point(Vantyr::Brisal::Tools::DocMousePoint& point) {
  const SubstituteInForAction tool_variant;
  set_cursor_by_id(kCrossCursor, 0);
  add_clone_destination_at(static_cast<int16_t>(point.doc_h), static_cast<int16_t>(point.doc_v));
}
