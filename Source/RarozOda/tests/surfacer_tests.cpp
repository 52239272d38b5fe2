// The off-screen drawing view: the area it is asked to draw goes through the shared buffer once
// when the buffer can be had, and a view drawn while the buffer is lent elsewhere draws nothing
// into it but still adds its top layer.
#include <gtest/gtest.h>

#include <vector>

#include "RarozOda/views/BLPixmapSurfacer.h"
#include "palettes/palette_redraw.h"
#include "tbx_region.h"

namespace {

class RecordingSurfacer : public BLPixmapSurfacer {
 public:
  using BLPixmapSurfacer::BLPixmapSurfacer;
  void DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect) override {
    into.push_back(rect);
    buffers.push_back(buffer);
    // A nested request while the buffer is lent is refused.
    nested_refused = lend_offscreen_buffer(1, 1) == nullptr;
  }
  void AfterPixmapDraw(const ShortRect& rect) override { after.push_back(rect); }
  void DrawArea(const ShortRect& area) {
    tbx_rect_region(drawingRegion, &area);
    DrawContent();
    tbx_make_region_empty(drawingRegion);
  }
  std::vector<ShortRect> into, after;
  std::vector<TbxHandle> buffers;
  bool nested_refused = false;
};

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(PixmapSurfacers, AnAreaThatFitsIsDrawnOnceIntoTheBufferAndOnceOnTop) {
  RecordingSurfacer view(ShortRect{10, 20, 60, 120});
  const ShortRect area{15, 30, 40, 100};
  view.DrawArea(area);
  ASSERT_EQ(view.into.size(), 1u);
  EXPECT_TRUE(same(view.into[0], area));
  EXPECT_NE(view.buffers[0], nullptr);
  EXPECT_TRUE(view.nested_refused);
  ASSERT_EQ(view.after.size(), 1u);
  EXPECT_TRUE(same(view.after[0], area));
  // The buffer was given back.
  TbxHandle again = lend_offscreen_buffer(25, 70);
  EXPECT_NE(again, nullptr);
  release_offscreen_buffer();
  free_palette_offscreen();
}

TEST(PixmapSurfacers, WhileTheBufferIsLentElsewhereOnlyTheTopLayerIsDrawn) {
  RecordingSurfacer view(ShortRect{0, 0, 40, 40});
  ASSERT_NE(lend_offscreen_buffer(4, 4), nullptr);
  view.DrawArea(ShortRect{0, 0, 40, 40});
  release_offscreen_buffer();
  EXPECT_TRUE(view.into.empty());
  ASSERT_EQ(view.after.size(), 1u);
  EXPECT_TRUE(same(view.after[0], ShortRect{0, 0, 40, 40}));
  free_palette_offscreen();
}

}  // namespace
