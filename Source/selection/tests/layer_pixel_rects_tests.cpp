// Rectangles of pictures edited in place: opacity and colour of a layer, and a processed
// rectangle kept to the selection from the undo copy.
#include <gtest/gtest.h>

#include <vector>

#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "selection/pixels/layer_pixel_rects.h"
#include "selection_fixture.h"

namespace {

using LayerPixelRects = seltest::SelectionTest;

TEST_F(LayerPixelRects, AnOpaqueRectangleKeepsTheColoursAndAColourFillKeepsTheTransparency) {
  layer* l = add_layer(20, 10, 30, 40, 0xFF123456);  // transparent, with a colour
  std::vector<uint32_t> edge(4, 0x80654321);        // a half-covered edge
  l->plane_database(plane_colour)->pb_put(0, 0, 4, edge.data());
  c->current_layer = l;
  make_layer_rect_opaque(c, nullptr);
  EXPECT_EQ(pixel(l, 10, 5), 0x00123456u);
  EXPECT_EQ(pixel(l, 0, 0), 0x00654321u);
  l->plane_database(plane_colour)->pb_put(0, 0, 4, edge.data());
  const ShortRect part{40, 30, 42, 40};  // document coordinates: the first two rows, half the width
  fill_layer_rect_colour(c, &part, 0xFFABCDEF);
  EXPECT_EQ(pixel(l, 0, 0), 0x80ABCDEFu);
  EXPECT_EQ(pixel(l, 9, 1), 0x00ABCDEFu);
  EXPECT_EQ(pixel(l, 10, 1), 0x00123456u);
  EXPECT_EQ(pixel(l, 0, 2), 0x00123456u);
}

TEST_F(LayerPixelRects, AProcessedRectangleGetsItsUnselectedPartBackFromTheUndoCopy) {
  install_undo_pool();
  set_undo_levels(4);
  const ShortRect r{10, 10, 20, 30};
  set_mask(c, ShortRect{10, 10, 20, 20}, 0);  // the left half selected
  checkpoint_canvas_pixels(c, r, 48);
  std::vector<uint32_t> row(20, 0x00FF0000);
  for (int16_t y = r.top; y < r.bottom; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, r.left, 20, row.data());
  restrict_rect_to_selection(c, r);
  end_undo_checkpoint();
  EXPECT_EQ(pixel(c, 12, 12) & 0x00FFFFFF, 0xFF0000u);
  EXPECT_EQ(pixel(c, 25, 12) & 0x00FFFFFF, 0x102030u);
}

}  // namespace
