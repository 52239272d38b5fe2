// The plain brush ghost: its picture (the outer ring of the dab, inverted), exclusive-or drawing
// into the edit area's window, and the move protocol.
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "ghost_fixture.h"
#include "paint/brush_ghost.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint/water_color_layer.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"

namespace {

using ghosttest::GhostTest;

// The first row of the picture's middle column that the outline crosses.
int ring_top(const CBrushGhost& ghost) {
  // For radius 10 the side is 25, so w / 2 is 12, the column that lies on the pen.
  const int w = small_pixmap_columns(ghost.image), h = small_pixmap_rows(ghost.image);
  for (int y = 0; y < h; ++y)
    if (small_pixmap_pixels(ghost.image)[y * w + w / 2] == 0xFFFFFFFFu) return y;
  // A caller then looks 13 rows above the pen, just outside a 25-pixel picture, and its check for
  // black fails on the white window.
  return -1;
}

// The brush variant is global and this test has no fixture, so it saves and restores the dab type
// itself. The checks in the loop are EXPECT, so a wrong side cannot return before the restore.
TEST(GhostImageSide, SideByDabType) {
  struct Case {
    int32_t type;
    int32_t size;
    int32_t side;
  };
  // Sizes are 16.16 fixed point. For types 0 and 3 the expected side is twice the whole part plus
  // 5: 10 gives 25, and 4.5 (0x48000) gives 13. For type 2 it is twice the size plus 2: 10 gives
  // 22, and 1.5 gives 5.
  const Case cases[] = {{0, 10 << 16, 25}, {3, 0x48000, 13}, {1, 10 << 16, 1},
                        {2, 10 << 16, 22}, {2, 0x18000, 5},  {28, 10 << 16, 0}};
  const int32_t saved = current_brush_variant.dab_type;
  for (const Case& c : cases) {
    current_brush_variant.dab_type = c.type;
    int32_t w = -1, h = -1;
    ghost_image_side(c.size, &w, &h);
    EXPECT_EQ(w, c.side) << "type " << c.type;
    EXPECT_EQ(h, c.side) << "type " << c.type;
  }
  current_brush_variant.dab_type = saved;
}

TEST(OutlineFromDab, TheRingJustOutsideTheDarkPixels) {
  // Five rows of six columns: with unequal sides, mixing up rows and columns would misplace the
  // ring.
  TbxHandle dab = new_small_pixmap(5, 6);
  uint32_t* px = small_pixmap_pixels(dab);
  for (int i = 0; i < 30; ++i) px[i] = 0xFFFFFFFF;
  px[2 * 6 + 2] = 0xFFFFFF7F;  // dark: low byte below 128
  px[0 * 6 + 5] = 0xFF000000;  // in the corner: its ring stays inside the picture
  // 0x80 is 128, the first light value, so this pixel gets no ring; with the 0x7F above it the
  // threshold is held from both sides.
  px[4 * 6 + 0] = 0xFFFFFF80;  // light
  TbxHandle ring = outline_from_dab_image(dab);
  ASSERT_NE(ring, nullptr);
  const uint32_t* out = small_pixmap_pixels(ring);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The eight neighbours of (2, 2) without the dark pixel itself. The corner pixel has only
      // three: (4, 0), (4, 1) and (5, 1).
      const bool near_centre = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 && !(x == 2 && y == 2);
      const bool near_corner = x >= 4 && y <= 1 && !(x == 5 && y == 0);
      EXPECT_EQ(out[y * 6 + x], near_centre || near_corner ? 0u : 0x00FFFFFFu) << x << "," << y;
    }
  tbx_free_handle(dab);
  tbx_free_handle(ring);
}

TEST_F(GhostTest, ARadiusOfTenGivesAnInvertedRingCentredOnThePen) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.RebuildImage());
  ASSERT_EQ(small_pixmap_rows(ghost.image), 25);
  ASSERT_EQ(small_pixmap_columns(ghost.image), 25);
  const uint32_t* px = small_pixmap_pixels(ghost.image);
  int ring = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) {
      const uint32_t v = px[y * 25 + x];
      // Under exclusive-or, black colour bits leave the window as it is and white ones flip it.
      ASSERT_TRUE(v == 0xFF000000u || v == 0xFFFFFFFFu) << x << "," << y;
      ring += v == 0xFFFFFFFFu;
      EXPECT_EQ(v, px[y * 25 + (24 - x)]);
      EXPECT_EQ(v, px[(24 - y) * 25 + x]);
    }
  EXPECT_GT(ring, 30);
  EXPECT_EQ(px[12 * 25 + 12], 0xFF000000u);  // inside the dab: background
  EXPECT_EQ(px[0], 0xFF000000u);
  EXPECT_EQ(ghost.image_valid, 1);
}

TEST_F(GhostTest, SmallDabsAndSinglePixelsAreDrawnAsTheInvertedDab) {
  current_brush_variant.dab_type = 1;
  CWinBrushGhost single(&area);
  ASSERT_TRUE(single.RebuildImage());
  EXPECT_EQ(small_pixmap_rows(single.image), 1);
  current_brush_variant.dab_type = 0;
  current_brush_variant.radius = 0.5f;  // 5 x 5: no outline
  CWinBrushGhost small(&area);
  ASSERT_TRUE(small.RebuildImage());
  ASSERT_EQ(small_pixmap_rows(small.image), 5);
  const uint32_t centre = small_pixmap_pixels(small.image)[2 * 5 + 2];
  EXPECT_NE(centre & 0xFF, 0u);  // the dab's dark centre, inverted, is light
  EXPECT_EQ(small_pixmap_pixels(small.image)[0], 0u);  // the white around it, inverted
}

TEST_F(GhostTest, ExclusiveOrDrawingTwiceRestoresTheWindow) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.MoveTo(100, 80, false));
  EXPECT_TRUE(ghost.IsShown());
  const uint32_t* px = small_pixmap_pixels(ghost.image);
  // The picture's top left lies 12 pixels left of and above the pen. The window starts white, so
  // ring pixels turn black.
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x)
      EXPECT_EQ(shown(100 - 12 + x, 80 - 12 + y), px[y * 25 + x] == 0xFFFFFFFFu ? 0u : 0x00FFFFFFu);
  ghost.Erase();
  EXPECT_FALSE(ghost.IsShown());
  // The picture covered columns 88 to 112 and rows 68 to 92; the scan adds a margin to catch
  // strays.
  for (int y = 60; y < 100; ++y)
    for (int x = 80; x < 120; ++x) ASSERT_EQ(shown(x, y), 0x00FFFFFFu) << x << "," << y;
}

TEST_F(GhostTest, MovingDrawsTheNewGhostAndErasesTheOldOneAndSkipsTheSamePlace) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.MoveTo(50, 50, false));
  const int top = ring_top(ghost) - 12;  // the ring's top row, relative to the pen
  ASSERT_TRUE(ghost.MoveTo(50, 50, false));  // drawn twice would vanish
  EXPECT_EQ(shown(50, 50 + top), 0u);
  ASSERT_TRUE(ghost.MoveTo(150, 100, false));
  EXPECT_EQ(shown(50, 50 + top), 0x00FFFFFFu);
  EXPECT_EQ(shown(150, 100 + top), 0u);
  EXPECT_EQ(ghost.x, 150);
  EXPECT_EQ(ghost.y, 100);
}

TEST_F(GhostTest, HidingStoresThePlaceWithoutBuildingAPicture) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.MoveTo(70, 40, true));
  EXPECT_EQ(ghost.state, 0);
  EXPECT_EQ(ghost.image, nullptr);
  EXPECT_EQ(ghost.x, 70);
  // The place is unchanged, yet the ghost must appear: a move to the same place may be skipped
  // only while the ghost is shown.
  ASSERT_TRUE(ghost.MoveTo(70, 40, false));
  EXPECT_EQ(shown(70, 40 + ring_top(ghost) - 12), 0u);
  // The ring has to go from 70, where it was drawn, not from the new place 90.
  ASSERT_TRUE(ghost.MoveTo(90, 40, true));
  EXPECT_EQ(shown(70, 40 + ring_top(ghost) - 12), 0x00FFFFFFu);
  EXPECT_FALSE(ghost.IsShown());
}

TEST_F(GhostTest, AfterABrushChangeTheOldPictureErasesBeforeTheRebuild) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.MoveTo(100, 100, false));
  current_brush_variant.radius = 20.0f;
  // The 25-pixel picture is still needed after this: exclusive-or removes a ring only when the
  // same pixels are drawn again, and the 45-pixel ring would leave both on the window.
  ghost.Invalidate();
  ASSERT_TRUE(ghost.MoveTo(110, 100, false));
  EXPECT_EQ(small_pixmap_rows(ghost.image), 45);
  // Nothing of the old 25-pixel ring is left: only the new ring differs from white.
  const uint32_t* px = small_pixmap_pixels(ghost.image);
  for (int y = 70; y < 130; ++y)
    for (int x = 80; x < 140; ++x) {
      // 22 is half of 45, rounded down. The bounds tests come first because the scan reaches
      // beyond the picture.
      const int ix = x - (110 - 22), iy = y - (100 - 22);
      const bool ring = ix >= 0 && iy >= 0 && ix < 45 && iy < 45 && px[iy * 45 + ix] == 0xFFFFFFFFu;
      ASSERT_EQ(shown(x, y), ring ? 0u : 0x00FFFFFFu) << x << "," << y;
    }
}

TEST_F(GhostTest, OutsideTheWindowNothingIsDrawnAndEraseKeepsTheState) {
  CWinBrushGhost ghost(&area);
  ASSERT_TRUE(ghost.MoveTo(-200, -200, false));
  // The state says shown although no window pixel changed, so IsShown does not prove that a ring
  // is visible.
  EXPECT_TRUE(ghost.IsShown());
  ghost.Erase();
  EXPECT_TRUE(ghost.IsShown());
}

TEST_F(GhostTest, APendingWatercolourDabRefusesTheMove) {
  water_color_layer wet;
  wet.grow_wet_rect(ShortRect{10, 10, 20, 20});  // a dab waits to be composited
  paint_target = &wet;
  CWinBrushGhost ghost(&area);
  // The refusal comes before any picture is built, and the window stays untouched.
  EXPECT_FALSE(ghost.MoveTo(100, 100, false));
  EXPECT_EQ(ghost.image, nullptr);
  for (int y = 88; y < 113; ++y)
    for (int x = 88; x < 113; ++x) ASSERT_EQ(shown(x, y), 0x00FFFFFFu);
  wet.rect_empty = 1;  // composited
  EXPECT_TRUE(ghost.MoveTo(100, 100, false));
  paint_target = nullptr;
}

TEST_F(GhostTest, APaletteKnifeGhostShiftsTowardsTheKnifeEdge) {
  current_brush_variant.dab_type = 7;
  struct Case {
    // A fraction of a full turn: the offset runs as (-12 cos, 12 sin), so 0.25 gives (0, 12).
    float bearing;
    int32_t dx, dy;
  };
  for (const Case& c : {Case{0.0f, -12, 0}, Case{0.25f, 0, 12}, Case{0.5f, 12, 0}}) {
    current_brush_variant.mouse_bearing = c.bearing;
    CWinBrushGhost ghost(&area);
    ASSERT_TRUE(ghost.MoveTo(100, 100, false));
    EXPECT_EQ(ghost.offset_h, c.dx) << c.bearing;
    EXPECT_EQ(ghost.offset_v, c.dy) << c.bearing;
    // The stored place includes the offset: at bearing 0 the pen is at 100 and x is 88.
    EXPECT_EQ(ghost.x, 100 + c.dx);
    EXPECT_EQ(ghost.y, 100 + c.dy);
    // The cases share one window, so each ghost takes its ring away before the next is drawn.
    ghost.Erase();
  }
}

TEST_F(GhostTest, TheEditAreaReplacesAGhostOfTheOtherKind) {
  BrushGhostSlot slot;
  CBrushGhost* plain = brush_ghost_for(slot, &area, false);
  ASSERT_NE(dynamic_cast<CWinBrushGhost*>(plain), nullptr);
  EXPECT_EQ(brush_ghost_for(slot, &area, false), plain);
  // The slot holds one ghost, so asking for the other kind replaces it; the pointer in plain is
  // not used after this.
  CBrushGhost* enhanced = brush_ghost_for(slot, &area, true);
  EXPECT_NE(dynamic_cast<CWinEnhancedBrushGhost*>(enhanced), nullptr);
  EXPECT_EQ(slot.enhanced, 1);
  EXPECT_EQ(enhanced->owner, &area);
  release_brush_ghost(slot);
  EXPECT_EQ(slot.ghost, nullptr);
}

TEST_F(GhostTest, ABrushChangeInvalidatesTheFrontGhost) {
  CBrushGhost* ghost = edit_area->GetBrushGhost();
  ASSERT_NE(dynamic_cast<CWinBrushGhost*>(ghost), nullptr);
  EXPECT_EQ(edit_area->GetBrushGhost(), ghost);  // made once
  ASSERT_TRUE(ghost->MoveTo(100, 100, false));
  EXPECT_EQ(ghost->image_valid, 1);
  // This reaches the ghost through the current edit area and makes its picture invalid, so the
  // next move that shows it has to rebuild.
  erase_current_brush_ghost();
  EXPECT_EQ(ghost->image_valid, 0);
  set_current_edit_area(nullptr);
  erase_current_brush_ghost();  // no document open: nothing
}

}  // namespace
