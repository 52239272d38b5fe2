// A shape's thumbnail: drawn where the shape is now, whether its cached renders are current or
// were made before it last moved.
#include <gtest/gtest.h>

#include "TbxPixMap.h"
#include "document/tests/undo_fixture.h"
#include "document/tree/shape.h"
#include "palettes/thumbnails.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_render_cache.h"
#include "tbx_rect.h"

namespace {

constexpr uint32_t kRed = 0x00FF0000;

uint32_t pixel(TbxPixMap** map, int row, int column) {
  const TbxPixMap* m = *map;
  const auto* base = static_cast<const uint8_t*>(m->baseAddr) + static_cast<ptrdiff_t>(row) * (m->rowBytes & 0x3FFF);
  return reinterpret_cast<const uint32_t*>(base)[column] & 0x00FFFFFF;
}

class ShapeThumbnail : public undotest::UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(60, 40, 5);
    s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 20}), false);
    ASSERT_NE(s, nullptr);
    s->flags = SHAPE_FILL;
    s->fill_colour = kRed;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
  }
  // The thumbnail one thumbnail pixel to a document pixel, made afresh.
  TbxPixMap** thumbnail() {
    view = std::make_unique<CShapeThumbnail>(s);
    return view->GetPixmap(60, c);
  }
  canvas* c = nullptr;
  shape* s = nullptr;
  std::unique_ptr<CShapeThumbnail> view;
};

TEST_F(ShapeThumbnail, AMovedShapeShowsWhereItIsNowThoughItsRendersWereMadeBefore) {
  for (const bool rendered_before_the_move : {false, true}) {
    SCOPED_TRACE(rendered_before_the_move ? "renders made before the move" : "no renders");
    ASSERT_TRUE(set_shape_points(s, rectangle_points(ShortRect{4, 4, 16, 20}), false));
    update_object_bounds(s);
    release_shape_renders(s);
    if (rendered_before_the_move) { ASSERT_TRUE(rebuild_shape_renders(s)); }
    // Moved 30 pixels right, as Align or an undo moves it, with no redraw in between.
    ASSERT_TRUE(set_shape_points(s, rectangle_points(ShortRect{4, 34, 16, 50}), false));
    update_object_bounds(s);
    TbxPixMap** map = thumbnail();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(pixel(map, 10, 40), kRed);
    EXPECT_EQ(pixel(map, 10, 48), kRed);
    EXPECT_NE(pixel(map, 10, 10), kRed) << "nothing is left where the shape was";
  }
}

TEST_F(ShapeThumbnail, CurrentRendersAreReadAsTheyStand) {
  ASSERT_TRUE(rebuild_shape_renders(s));
  const layer* made = s->cached_fill_render;
  TbxPixMap** map = thumbnail();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(pixel(map, 10, 10), kRed);
  EXPECT_NE(pixel(map, 10, 30), kRed);
  EXPECT_EQ(s->cached_fill_render, made);
}

}  // namespace
