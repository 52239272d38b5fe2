// The outline a new rectangle or oval shows while it is dragged out: drawn inverted into the
// document window, each call taking the previous outline away first and the last one (erase
// only) leaving the window as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/layers/shape_drag_outline.h"
#include "shape_window_fixture.h"
#include "TbxPixMap.h"
#include "TbxWindowRecord.h"

namespace {

class ShapeDragOutlineTest : public shapetest::ShapeWindowTest {
 protected:
  // The window's pixels as its port holds them.
  std::vector<uint32_t> pixels() const {
    const TbxPixMap& m = **area->GetToolboxWindow()->port.portPixMap;
    const auto* base = static_cast<const uint8_t*>(m.baseAddr);
    const size_t stride = m.rowBytesLong ? m.rowBytesLong : (m.rowBytes & 0x3FFF);
    std::vector<uint32_t> out;
    for (int v = 0; v < m.bounds.bottom - m.bounds.top; ++v) {
      const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(v) * stride);
      out.insert(out.end(), row, row + (m.bounds.right - m.bounds.left));
    }
    return out;
  }
};

TEST_F(ShapeDragOutlineTest, EachOutlineTakesThePreviousAwayAndTheLastCallLeavesTheWindowAsItWas) {
  for (const int16_t code : {kShapeCodeRectangle, kShapeCodeOval}) {
    SCOPED_TRACE(code);
    shape_drag_outline().showing = 0;
    const std::vector<uint32_t> before = pixels();
    draw_shape_drag_outline(area, ShortRect{20, 30, 60, 90}, false, code);
    const std::vector<uint32_t> first = pixels();
    EXPECT_NE(first, before);
    EXPECT_EQ(shape_drag_outline().showing, 1);
    draw_shape_drag_outline(area, ShortRect{20, 30, 80, 120}, false, code);
    const std::vector<uint32_t> second = pixels();
    EXPECT_NE(second, first);
    // Drawn alone on the untouched window, the second outline gives the same pixels: the first
    // has gone without a trace.
    draw_shape_drag_outline(area, ShortRect{}, true, code);
    EXPECT_EQ(pixels(), before);
    draw_shape_drag_outline(area, ShortRect{20, 30, 80, 120}, false, code);
    EXPECT_EQ(pixels(), second);
    draw_shape_drag_outline(area, ShortRect{}, true, code);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(shape_drag_outline().showing, 0);
  }
}

TEST_F(ShapeDragOutlineTest, AZeroSizeOutlineCountsAsShownAndOtherCodesDrawNothing) {
  shape_drag_outline().showing = 0;
  const std::vector<uint32_t> before = pixels();
  draw_shape_drag_outline(area, ShortRect{}, true, kShapeCodeRectangle);  // nothing showing
  EXPECT_EQ(pixels(), before);
  // A zero-size outline counts as shown (its inverted segments meet on one point and cancel
  // out there) and goes like any other.
  draw_shape_drag_outline(area, ShortRect{40, 40, 40, 40}, false, kShapeCodeRectangle);
  EXPECT_EQ(shape_drag_outline().showing, 1);
  draw_shape_drag_outline(area, ShortRect{}, true, kShapeCodeRectangle);
  EXPECT_EQ(shape_drag_outline().showing, 0);
  EXPECT_EQ(pixels(), before);
  draw_shape_drag_outline(area, ShortRect{20, 30, 60, 90}, false, 103);
  EXPECT_EQ(pixels(), before);
  draw_shape_drag_outline(area, ShortRect{}, true, 103);
  EXPECT_EQ(pixels(), before);
}

}  // namespace
