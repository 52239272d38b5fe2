// Thumbnail rendering: the point-sampled reduction, its reuse for the size already rendered, the
// layer items' checkerboard and clipping to the item, and the cache's choice of kind.
#include <gtest/gtest.h>

#include <vector>

#include "TbxPixMap.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/cruiser_kind.h"
#include "palettes/ThumbnailCache.h"
#include "palettes/thumbnails.h"

namespace {

// A source whose row values are their own row and column, noting the rows read.
class RowNumbers : public CThumbnail {
 public:
  void ReadRow(int16_t row, int16_t first, int16_t count, uint32_t* out) override {
    rows.push_back(row);
    for (int16_t i = 0; i < count; ++i) out[i] = static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(first + i);
  }
  std::vector<int16_t> rows;
};

// An item that is opaque red wherever it has pixels.
class RedItem : public CLayerThumbnailBase {
 public:
  using CLayerThumbnailBase::CLayerThumbnailBase;
  void ReadItemSpan(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t inside, int16_t index, uint32_t* row) override {
    for (int16_t i = 0; i < inside; ++i) row[index + i] = 0x00FF0000;
  }
};

uint32_t pixel(TbxPixMap** map, int row, int column) {
  const TbxPixMap* m = *map;
  const auto* base = static_cast<const uint8_t*>(m->baseAddr) + static_cast<ptrdiff_t>(row) * (m->rowBytes & 0x3FFF);
  return reinterpret_cast<const uint32_t*>(base)[column];
}

TEST(ThumbnailRendering, AReductionSamplesTheRoundedRunningSumsAndIsKeptForItsSize) {
  plat::test::Desktop desktop;
  canvas frame;
  frame.height = 1000;
  frame.width = 500;
  RowNumbers source;
  TbxPixMap** map = source.GetPixmap(32, &frame);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ((*map)->bounds.bottom, 32);
  EXPECT_EQ((*map)->bounds.right, 16);
  ASSERT_EQ(source.rows.size(), 32u);
  double y = 0;
  for (int i = 0; i < 32; ++i, y += 31.25) EXPECT_EQ(source.rows[static_cast<size_t>(i)], static_cast<int16_t>(y + 0.5)) << i;
  // Columns sample the same running sum; the values are the source's, unchanged.
  EXPECT_EQ(pixel(map, 1, 1) & 0xFFFF, 31u);
  EXPECT_EQ(pixel(map, 1, 2) & 0xFFFF, 63u);
  EXPECT_EQ(pixel(map, 31, 15) & 0xFFFF, 469u);
  source.rows.clear();
  EXPECT_EQ(source.GetPixmap(32, &frame), map);
  EXPECT_TRUE(source.rows.empty()) << "the size already rendered reads nothing";
  EXPECT_NE(source.GetPixmap(16, &frame), nullptr);
  EXPECT_EQ(source.size, 16);
  EXPECT_EQ(source.GetPixmap(0, &frame), nullptr);
  EXPECT_EQ(source.GetPixmap(32, nullptr), nullptr);
}

// An item over the left half of the canvas shows the checkerboard, light grey first, on the right.
TEST(ThumbnailRendering, ALayerItemLiesOverACheckerboardOfFourByFourPixels) {
  plat::test::Desktop desktop;
  canvas frame;
  frame.height = 64;
  frame.width = 64;
  cruiser item;
  item.bounds = ShortRect{0, 0, 64, 32};
  RedItem thumbnail(&item);
  TbxPixMap** map = thumbnail.GetPixmap(16, &frame);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(pixel(map, 0, 0), 0x00FF0000u);
  EXPECT_EQ(pixel(map, 15, 7), 0x00FF0000u);
  EXPECT_EQ(pixel(map, 0, 8), 0x00CCCCCCu);   // (0 / 4 + 8 / 4) even
  EXPECT_EQ(pixel(map, 0, 12), 0x00FFFFFFu);  // (0 + 3) odd
  EXPECT_EQ(pixel(map, 4, 12), 0x00CCCCCCu);
  // Pixels left of the item's origin are not read: an item moved right shows the board there.
  item.origin_h = 8;
  item.bounds = ShortRect{0, 0, 64, 40};
  TbxPixMap** moved = thumbnail.GetPixmap(32, &frame);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(pixel(moved, 0, 0), 0x00CCCCCCu);
  EXPECT_EQ(pixel(moved, 0, 4), 0x00FF0000u);
  EXPECT_EQ(pixel(moved, 0, 20), 0x00FFFFFFu);  // past the item: (0 + 5) odd
}

TEST(ThumbnailRendering, TheCacheMakesNothingForAGroup) {
  plat::test::Desktop desktop;
  canvas document;
  document.height = 10;
  document.width = 10;
  ThumbnailCache* cache = ThumbnailCache::Create(&document);
  ASSERT_NE(cache, nullptr);
  cruiser group;
  group.kind = kind_group;
  EXPECT_EQ(cache->GetLayerThumbnail(&group, 32), nullptr);
  EXPECT_EQ(cache->ItemCount(), 0u);
  EXPECT_EQ(cache->GetLayerThumbnail(nullptr, 32), nullptr);
  delete_thumbnail_cache(cache);
}

}  // namespace
