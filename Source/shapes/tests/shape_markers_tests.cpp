// The overlay of the shape-editing tools: outlines of selected shapes and of shapes that show
// nothing themselves, anchor markers of selected shapes only.
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/shape.h"
#include "port_pixels.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_handles.h"
#include "windows/BrslEditArea.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

class ShapeMarkers : public shapetest::ShapeWindowTest {
 protected:
  ShortPoint window_of(int32_t h, int32_t v) { return area->DocFixedToWindowPoint(FixedPoint{h * kOne, v * kOne}); }
  uint32_t pixel(ShortPoint p, int dh, int dv) {
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), p.h + dh, p.v + dv);
  }
  // The points whose pixels the overlay changed, of those given.
  std::vector<bool> changed_by_overlay(const std::vector<ShortPoint>& points) {
    // The window's pending redraw comes with the first look; the second shows what it drew.
    pixel(points[0], 0, 0);
    std::vector<uint32_t> before;
    for (const ShortPoint& p : points) before.push_back(pixel(p, 0, 0));
    draw_shape_markers(area);
    std::vector<bool> changed;
    for (size_t k = 0; k < points.size(); ++k) changed.push_back(pixel(points[k], 0, 0) != before[k]);
    return changed;
  }
  // A square from (20, 20) to (60, 60).
  shape* square(bool selected, uint32_t paint) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(20, 20), corner(60, 20), corner(60, 60), corner(20, 60)}), false);
    EXPECT_NE(s, nullptr);
    s->flags = (s->flags & ~(SHAPE_FILL | SHAPE_STROKE)) | paint;
    s->stroke_width = kOne;
    s->selected = selected ? 1 : 0;
    return s;
  }
  // Whether the outline shows halfway along the top side, and the anchor's marker beside the
  // corner, off both sides (where no outline passes).
  void expect(bool outline, bool marker) {
    const ShortPoint mid = window_of(40, 20), corner_at = window_of(20, 20);
    const std::vector<bool> changed = changed_by_overlay(
        {mid, ShortPoint{static_cast<int16_t>(corner_at.v - 2), static_cast<int16_t>(corner_at.h - 2)},
         ShortPoint{static_cast<int16_t>(corner_at.v + 1), static_cast<int16_t>(corner_at.h - 2)}});
    EXPECT_EQ(changed[0], outline);
    EXPECT_EQ(changed[1] || changed[2], marker);
  }
};

TEST_F(ShapeMarkers, AnUnselectedShapeThatPaintsShowsNothing) {
  square(false, SHAPE_FILL);
  expect(false, false);
}

TEST_F(ShapeMarkers, AnUnselectedShapeThatPaintsNothingShowsItsOutlineOnly) {
  shape* s = square(false, SHAPE_STROKE);
  s->stroke_width = 0;  // a stroke without width is no paint
  expect(true, false);
}

TEST_F(ShapeMarkers, ASelectedShapeShowsItsOutlineAndItsAnchors) {
  square(true, SHAPE_FILL | SHAPE_STROKE);
  expect(true, true);
}

}  // namespace
