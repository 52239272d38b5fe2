#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tile_walk.h"

namespace {

using Visits = std::vector<std::pair<int16_t, int16_t>>;  // (row, column)

void note_tile(contextinfo* context, tileinfo* tile) {
  static_cast<Visits*>(context->host_data)->push_back({tile->row, tile->column});
}

Visits walk(const Rect* rect) {
  Visits visits;
  contextinfo context;
  context.rect = rect;
  context.host_data = &visits;
  for_all_tiles_touching_rect(&context, note_tile);
  return visits;
}

TEST(TileWalk, VisitsEveryTileUnderTheRectangleRowByRowAndSkipsWhatLiesBeforeTheOrigin) {
  const Rect across{230, 10, 250, 481};  // two tile rows, three tile columns
  EXPECT_EQ(walk(&across), (Visits{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  const Rect edge{239, 239, 240, 240};  // one pixel: the last of tile (0, 0)
  EXPECT_EQ(walk(&edge), (Visits{{0, 0}}));
  const Rect before{-300, -10, 5, 5};  // only the part at and after the origin has tiles
  EXPECT_EQ(walk(&before), (Visits{{0, 0}}));
  const Rect empty{10, 10, 10, 20};
  EXPECT_TRUE(walk(&empty).empty());
  const Rect outside{-20, -20, -1, -1};
  EXPECT_TRUE(walk(&outside).empty());
  EXPECT_TRUE(walk(nullptr).empty());
}

}  // namespace
