// Custom Tile: the tiling patterns drawn into a boundary bitmap, bricks and the thickening of
// the marks, the grout blur's weights and its two ways with the grout, the tile colouring, the
// rendering on the canvas with its undo and record, the script line and the dialog.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"
#include "preview_pixels.h"

#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "command_rows.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/custom_tile/custom_tile.h"
#include "effects/custom_tile/custom_tile_render.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "effects/custom_tile/grout_blur.h"
#include "effects/custom_tile/tile_boundary_bitmap.h"
#include "effects/custom_tile/tiling_patterns.h"
#include "effects/effect_entries.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "document/tree/LayerMask.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/selection_commands.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"
#include "selection/tile_colouring.h"

namespace {

// Pixels here are 0x00RRGGBB with a mask byte on top. Tests that compare colour alone therefore
// AND with kWhite, which doubles as the 24-bit colour mask.
constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;

// A boundary bitmap of width by height with its bit test.
struct Bits {
  // The bytes start at zero, so a new bitmap has no boundary in it. The row length comes from
  // tile_bitmap_row_bytes, the same value the drawing routine is given, so both sides agree on
  // where a row begins.
  Bits(int32_t w, int32_t h) : width(w), height(h), bytes(static_cast<size_t>(tile_bitmap_row_bytes(w)) * h, 0) {}
  // The leftmost pixel of a byte is its highest bit. For x = 10 the byte is 10 >> 3 = 1 and the
  // bit is 0x80 >> 2 = 0x20.
  bool at(int32_t x, int32_t y) const {
    return (bytes[static_cast<size_t>(y) * tile_bitmap_row_bytes(width) + (x >> 3)] & (0x80 >> (x & 7))) != 0;
  }
  void set(int32_t x, int32_t y) {
    bytes[static_cast<size_t>(y) * tile_bitmap_row_bytes(width) + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  int32_t width, height;
  std::vector<uint8_t> bytes;
};

// custom_tile_settings() hands out one shared object by reference, so whatever a test writes would
// reach the next test. The copy taken in SetUp is put back in TearDown, even after a failed
// assertion.
class CustomTileSettingsScope : public ::testing::Test {
 protected:
  void SetUp() override { kept_ = custom_tile_settings(); }
  void TearDown() override { custom_tile_settings() = kept_; }
  CustomTileSettings kept_;
};

using TilingPatterns = CustomTileSettingsScope;

// Draws one tiling into a fresh bitmap. draw_tiling takes no rectangle argument, so tiling_rect()
// is set first; its fields run top, left, bottom, right, width, height. The tests set scale and
// angle before calling. A failed make is reported with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and the empty bitmap comes back.
Bits drawn(TilingPattern* (*make)(), int32_t w, int32_t h) {
  Bits b(w, h);
  tiling_rect() = TilingRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w), w, h};
  TilingPattern* p = make();
  EXPECT_NE(p, nullptr);
  if (!p) return b;
  draw_tiling(p, b.bytes.data(), tile_bitmap_row_bytes(w));
  // The pattern belongs to the caller of make, and the bitmap keeps nothing of it, so it can go
  // before the marks are read.
  free_tiling_pattern(p);
  return b;
}

TEST_F(TilingPatterns, SquaresOfScaleNineAreTenPixelsWithALineThroughTheCentre) {
  // Scale and angle are 16.16 fixed point: 9 << 16 is 9.0. The resulting line spacing is ten
  // pixels, one more than the scale.
  custom_tile_settings().scale = 9 << 16;
  custom_tile_settings().angle = 0;
  const Bits b = drawn(new_square_tiling, 45, 33);
  // The centre (22.5, 16.5) rounds to (23, 17): lines at x = 3, 13, 23, ... and y = 7, 17, 27.
  for (int32_t y = 0; y < 33; ++y)
    for (int32_t x = 0; x < 45; ++x) {
      const bool line = (x % 10 == 3) || (y % 10 == 7);
      ASSERT_EQ(b.at(x, y), line) << x << "," << y;
    }
  // Bits beyond the last pixel of a row stay clear (45 pixels in 6 bytes).
  for (int32_t y = 0; y < 33; ++y) EXPECT_EQ(b.bytes[static_cast<size_t>(y) * 6 + 5] & 0x07, 0);
}

TEST_F(TilingPatterns, AQuarterTurnKeepsSquaresAndEveryTilingStaysInsideTheRectangle) {
  custom_tile_settings().scale = 9 << 16;
  custom_tile_settings().angle = 90 << 16;
  const Bits turned = drawn(new_square_tiling, 45, 33);
  // The two lines crossing at (23, 17) swap places in a quarter turn, so both must still be
  // unbroken across the rectangle.
  for (int32_t x = 0; x < 45; ++x) EXPECT_TRUE(turned.at(x, 17)) << x;
  for (int32_t y = 0; y < 33; ++y) EXPECT_TRUE(turned.at(23, y)) << y;
  custom_tile_settings().scale = 4 << 16;
  custom_tile_settings().angle = 30 << 16;
  // These tilings have no simple formula per pixel, so the loop asks for a plausible amount of
  // ink, over 100 of the 2440 pixels, and for clear padding.
  for (auto make : {new_hexagon_tiling, new_triangle_tiling, new_cross_tiling, new_dodecagon_tiling,
                    new_split_dodecagon_tiling}) {
    const Bits b = drawn(make, 61, 40);
    int32_t marks = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 61; ++x) marks += b.at(x, y);
    EXPECT_GT(marks, 100);
    // 61 pixels take 8 bytes, or 64 bits, which leaves the three lowest bits of the last byte as
    // padding: mask 0x07.
    for (int32_t y = 0; y < 40; ++y) EXPECT_EQ(b.bytes[static_cast<size_t>(y) * 8 + 7] & 0x07, 0);
  }
  // A one-pixel rectangle still gets the segment of cell (0, 0) through it.
  EXPECT_TRUE(drawn(new_square_tiling, 1, 1).at(0, 0));
}

TEST_F(TilingPatterns, TheSplitDodecagonAddsThreeDiametersToTheDodecagon) {
  TilingPattern* d = new_dodecagon_tiling();
  TilingPattern* s = new_split_dodecagon_tiling();
  ASSERT_TRUE(d && s);
  EXPECT_EQ(d->vertex_count, 18);
  // Each diameter brings its own two end points: 18 + 3 * 2 = 24. The added vertices follow the
  // dodecagon's, at indices 18 to 23, which is why 18 and 21 are looked at below.
  EXPECT_EQ(s->vertex_count, 24);
  EXPECT_EQ(s->edge_count, 21);
  // 4.7321 is 3 + √3. The second lattice vector has that same length at 120 degrees: -4.7321 / 2 =
  // -2.3660 and 4.7321 * √3 / 2 = 4.0981.
  EXPECT_NEAR(d->lattice_a.x, 4.7321, 1e-4);
  EXPECT_NEAR(d->lattice_b.x, -2.3660, 1e-4);
  EXPECT_NEAR(d->lattice_b.y, 4.0981, 1e-4);
  EXPECT_NEAR(s->vertices[18].x, 1.4330, 1e-4);
  EXPECT_NEAR(s->vertices[21].y, 3.4821, 1e-4);
  free_tiling_pattern(d);
  free_tiling_pattern(s);
}

// A white canvas of 60 by 60 with the tile settings at their defaults; the grout, colouring and
// rendering tests use it under other names. tile_threshold_level() and tile_channel_entry() are
// not part of the settings copied here, so tests that depend on them assign them first.
class TileBoundaries : public effectstest::DocumentWindowTest {
 protected:
  TileBoundaries() : DocumentWindowTest(60, 60, kWhite) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = custom_tile_settings();
    // Starting from defaults lets tests rely on values they don't set, such as bricks of 12 by 6
    // and grout switched on.
    custom_tile_settings() = CustomTileSettings{};
  }
  void TearDown() override {
    custom_tile_settings() = kept_;
    DocumentWindowTest::TearDown();
  }
  CustomTileSettings kept_;
};

TEST_F(TileBoundaries, BricksAreAnchoredAtThePictureOriginWithHalfBrickCourses) {
  CustomTileSettings& s = custom_tile_settings();
  s.use_grout = 0;
  s.brick_width = 8 << 16;
  s.brick_height = 6 << 16;
  // ShortRect runs top, left, bottom, right, so the bitmap is 40 - 3 = 37 wide and 40 - 10 = 30
  // high. Neither corner value is a multiple of the brick size, which separates anchoring at the
  // picture origin from anchoring at the rectangle.
  const ShortRect r{10, 3, 40, 40};  // top 10, left 3
  Bits b(37, 30);
  build_tile_boundary_bitmap(c, r, nullptr, nullptr, b.bytes.data(), kBoundaryBricks);
  for (int32_t x = 0; x < 37; ++x) {
    // Canvas rows 12 and 18 are multiples of the brick height 6; subtracting the top, 10, gives
    // bitmap rows 2 and 8.
    EXPECT_TRUE(b.at(x, 12 - 10));
    EXPECT_TRUE(b.at(x, 18 - 10));
  }
  for (int32_t x = 0; x < 37; ++x) {
    // Bitmap column x is canvas column 3 + x. The first joint falls at x = 5 (canvas 8) in this
    // course and at x = 1 in the next, where 3 + 1 + 4 = 8.
    EXPECT_EQ(b.at(x, 13 - 10), (3 + x) % 8 == 0) << x;      // rows 13..17: joints at multiples of 8
    EXPECT_EQ(b.at(x, 19 - 10), (3 + x + 4) % 8 == 0) << x;  // rows 19..23: half a brick along
  }
  EXPECT_EQ(at(c, 5, 12), kWhite) << "grout off leaves the pixels alone";
}

TEST_F(TileBoundaries, BrickSizesAreClampedAndThickeningMakesBlocks) {
  CustomTileSettings& s = custom_tile_settings();
  s.brick_width = 1 << 16;     // drawn as 2
  s.brick_height = 250 << 16;  // drawn as 100
  s.use_grout = 0;
  Bits b(10, 4);
  // The rectangle starts at row 1 because row 0 is a horizontal grout line and would be set
  // throughout. With the height held to 100 no other such line comes near, so the marks seen are
  // the vertical joints.
  build_tile_boundary_bitmap(c, ShortRect{1, 0, 5, 10}, nullptr, nullptr, b.bytes.data(), kBoundaryBricks);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(b.at(x, 0), x % 2 == 0) << x;

  struct Case {
    // A mark at 5 grows to a square with sides of the given thickness, from 5 - (t - 1) / 2 to 5 +
    // t / 2 in whole numbers. Even sizes cannot be centred and reach one further right and down:
    // for 4 that is 4 to 7.
    int32_t thickness, first, last;
  } cases[] = {{1, 5, 5}, {2, 5, 6}, {3, 4, 6}, {4, 4, 7}};
  for (const Case& k : cases) {
    Bits t(12, 12);
    t.set(5, 5);
    // Thickening works in place, so each case starts from a new bitmap with a single mark.
    ASSERT_TRUE(thicken_tile_boundaries(t.bytes.data(), 12, 12, k.thickness));
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const bool inside = x >= k.first && x <= k.last && y >= k.first && y <= k.last;
        ASSERT_EQ(t.at(x, y), inside) << "thickness " << k.thickness << " at " << x << "," << y;
      }
  }
  // Marks at the edges never spread beyond the bitmap.
  Bits edge(9, 3);
  // The last pixel of the bitmap at thickness 5 would cover columns 6 to 10 and rows 0 to 4;
  // columns 6 to 8 and rows 0 to 2 exist.
  edge.set(8, 2);
  thicken_tile_boundaries(edge.bytes.data(), 9, 3, 5);
  EXPECT_TRUE(edge.at(6, 0));
  // The second byte of row 0 holds pixel 8 in its top bit. The other seven bits are padding and
  // must stay clear.
  EXPECT_EQ(edge.bytes[1] & 0x7F, 0);
}

TEST_F(TileBoundaries, AValueBelowTheThresholdIsBoundaryAndGroutPaintsKeepingTheMaskByte) {
  CustomTileSettings& s = custom_tile_settings();
  s.grout_color = 0x102030;
  // The three mask bytes written below, 0x7F, 0x80 and 0, lie just under, at and far under this
  // level, so the strictness of the comparison shows.
  tile_threshold_level() = 0x80;
  tile_channel_entry() = nullptr;
  // The channel kind without a mask channel reads the pixels' own mask bytes.
  std::vector<uint32_t> row = {0x7F000000u | 0x00AA00, 0x80000000u | 0x00BB00, 0x00CC00};
  // The arguments of pb_put are row, column and pixel count, whereas the fixture's at() takes x
  // before y.
  c->plane_database(plane_colour)->pb_put(0, 0, 3, row.data());
  Bits b(3, 1);
  build_tile_boundary_bitmap(c, ShortRect{0, 0, 1, 3}, nullptr, nullptr, b.bytes.data(), kBoundaryChannel);
  EXPECT_FALSE(b.at(1, 0)) << "equal to the level is a tile";
  EXPECT_TRUE(b.at(2, 0)) << "0 is below it";
  EXPECT_TRUE(b.at(0, 0)) << "0x7F is below it";
  EXPECT_EQ(at(c, 2, 0), 0x00102030u);
  // Grout replaces the low 24 bits and leaves the top byte: 0x7F00AA00 becomes 0x7F102030.
  EXPECT_EQ(at(c, 0, 0), 0x7F102030u);
  EXPECT_EQ(at(c, 1, 0), 0x80000000u | 0x00BB00);
}

TEST_F(TileBoundaries, ALayerMaskChannelIsReadUnderEachPixelOfALayerInsideTheCanvas) {
  // The layer's left edge is at canvas column 11 and its size is 20 high by 30 wide. The rectangle
  // passed later is in the layer's own coordinates, while the mask is as large as the canvas.
  layer* l = add_layer(11, 6, 20, 30, kWhite);
  ASSERT_NE(l, nullptr);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  // The lookup further down searches the channel list, so the list is rebuilt once the mask
  // exists.
  rebuild_channels_list();
  // Canvas columns below 20 are grout: the edge lies nine columns into the layer.
  std::vector<uint32_t> values(60);
  for (int16_t x = 0; x < 60; ++x) values[static_cast<size_t>(x)] = x < 20 ? 0 : 255;
  for (int16_t y = 0; y < 60; ++y) mask_channel_put_mask(l->layer_mask, y, 0, 60, values.data(), 0);
  custom_tile_settings().use_grout = 0;
  tile_threshold_level() = 0x80;
  tile_channel_entry() = find_channel_entry(kChannelEntryLayerMask, 1);
  ASSERT_NE(tile_channel_entry(), nullptr);
  Bits b(30, 20);
  build_tile_boundary_bitmap(l, ShortRect{0, 0, 20, 30}, nullptr, nullptr, b.bytes.data(), kBoundaryChannel);
  // The shared entry is cleared before the loop because a failing ASSERT leaves the test at once,
  // and later tests must not find a channel still chosen.
  tile_channel_entry() = nullptr;
  // Layer columns 0 to 8 lie over canvas columns 11 to 19, whose mask value is 0, and are
  // boundary. Column 9 lies over canvas column 20 and is tile.
  for (int32_t y = 0; y < 20; y += 5)
    for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(b.at(x, y), x + 11 < 20) << x << "," << y;
}

TEST(GroutBlurWeights, FallFromTheCentreToZeroAtOneBeyondTheRadius) {
  EXPECT_EQ(grout_blur_weight(0, 0, 1), 255);
  // The values fit 255 * (1 - distance / (radius + 1)), cut to a whole number. At distance 1 and
  // radius 1 that is 127.5, so 127; on the diagonal, 255 * (1 - 1.4142 / 2) = 74.7, so 74.
  EXPECT_EQ(grout_blur_weight(1, 0, 1), 127);
  EXPECT_EQ(grout_blur_weight(1, 1, 1), 74);
  EXPECT_EQ(grout_blur_weight(3, 0, 2), 0);
}

using GroutBlur = TileBoundaries;

TEST_F(GroutBlur, WithoutGroutTilesGrowIntoTheGroutAndWithGroutTheColoursBlend) {
  CustomTileSettings& s = custom_tile_settings();
  tile_threshold_level() = 128;
  // A red tile left of a three-pixel boundary band (columns 10..12) and a blue one right of it.
  paint(c, ShortRect{0, 0, 20, 10}, 0x00FF0000);
  paint(c, ShortRect{0, 10, 20, 13}, 0x0000FF00);
  paint(c, ShortRect{0, 13, 20, 30}, 0x000000FF);
  Bits b(30, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 10; x < 13; ++x) b.set(x, y);
  const ShortRect r{0, 0, 20, 30};
  s.use_grout = 0;
  // With radius 1, column 10 reaches the red tile at column 9 and column 12 the blue one at column
  // 13. Column 11 sees nothing but band pixels and keeps its colour.
  blur_grout_pass(c, r, 1, b.bytes.data(), true);
  EXPECT_EQ(at(c, 10, 5), 0x00FF0000u) << "only the red tile is near";
  EXPECT_EQ(at(c, 11, 5), 0x0000FF00u) << "no tile pixel within the radius";
  EXPECT_EQ(at(c, 12, 5), 0x000000FFu);
  EXPECT_EQ(at(c, 9, 5), 0x00FF0000u) << "tile pixels never change";

  // The first pass recoloured columns 10 and 12, so the band is painted green again before the
  // second mode is tried.
  paint(c, ShortRect{0, 10, 20, 13}, 0x0000FF00);
  s.use_grout = 1;
  s.grout_color = 0x0000FF00;
  blur_grout_pass(c, r, 1, b.bytes.data(), true);
  EXPECT_EQ(at(c, 11, 5), 0x0000FF00u) << "all its neighbours are grout coloured";
  // Red comes from column 9 and green from the grout. Blue must be absent, since column 13 is
  // three columns away and the radius is 1.
  const uint32_t blended = at(c, 10, 5);
  EXPECT_GT(blended >> 16 & 0xFF, 0u);
  EXPECT_GT(blended >> 8 & 0xFF, 0u);
  EXPECT_EQ(blended & 0xFF, 0u);
  EXPECT_EQ(at(c, 0, 0) & kWhite, 0x00FF0000u);
}

TEST_F(GroutBlur, RowsBelowAShortRectangleCountAsGrout) {
  CustomTileSettings& s = custom_tile_settings();
  tile_threshold_level() = 128;
  s.use_grout = 1;
  s.grout_color = 0x000000;
  paint(c, ShortRect{0, 0, 2, 3}, kWhite);
  Bits b(3, 2);
  b.set(1, 1);
  // Radius 3 reaches past a rectangle of 3 by 2 on every side. The canvas out there is white as
  // well, so a result below 255 shows that the black grout colour was counted there instead of the
  // canvas pixels.
  blur_grout_pass(c, ShortRect{0, 0, 2, 3}, 3, b.bytes.data(), true);
  const uint32_t v = at(c, 1, 1) & 0xFF;
  EXPECT_GT(v, 0u);
  EXPECT_LT(v, 255u) << "the black rows below and beside pull it down";
}

using TileColouring = TileBoundaries;

TEST_F(TileColouring, EachRegionTakesItsAverageAndTheBoundaryStays) {
  // Left region: two pixels of 0 and 200 in the red byte; the boundary column 2; right region.
  std::vector<uint32_t> row0 = {0x00000000, 0x00C80000, 0x00123456, 0x000000FF, 0x00000001};
  std::vector<uint32_t> row1 = {0x00000000, 0x00C80000, 0x00123456, 0x000000FF, 0x00000001};
  c->plane_database(plane_colour)->pb_put_nomask(0, 0, 5, row0.data());
  c->plane_database(plane_colour)->pb_put_nomask(1, 0, 5, row1.data());
  Bits b(5, 2);
  b.set(2, 0);
  b.set(2, 1);
  const std::vector<uint8_t> before = b.bytes;
  // Both rows belong to the same regions, so each average covers four pixels. Left, red: (0 + 200)
  // * 2 / 4 = 100 = 0x64. Right, blue: (255 + 1) * 2 / 4 = 128 = 0x80.
  fill_cells_with_average(c, ShortRect{0, 0, 2, 5}, nullptr, nullptr, b.bytes.data(), true);
  EXPECT_EQ(at(c, 0, 0), 0x00640000u);
  EXPECT_EQ(at(c, 1, 1), 0x00640000u);
  EXPECT_EQ(at(c, 2, 0), 0x00123456u);
  EXPECT_EQ(at(c, 3, 1), 0x00000080u);
  EXPECT_EQ(b.bytes, before) << "the caller's bitmap stays";
}

using CustomTileRendering = TileBoundaries;

TEST_F(CustomTileRendering, AMissingChannelRendersBricksAndTheSourceBecomesBricks) {
  CustomTileSettings& s = custom_tile_settings();
  // Sources from 10 upward stand for channels, and 10 has none behind it here. With no blur passes
  // the grout stays pure black and can be compared exactly.
  s.using_source = 10;
  s.blur_passes = 0;
  render_custom_tile(c, ShortRect{0, 0, 60, 60}, false);
  EXPECT_EQ(s.using_source, 1);
  EXPECT_EQ(at(c, 5, 0) & kWhite, kBlack) << "the grout line at row 0";
  EXPECT_EQ(at(c, 5, 3) & kWhite, kWhite) << "inside a brick";
  s.using_source = 0;
  // Source 0 also yields bricks, but unlike a missing channel it is not rewritten to 1.
  EXPECT_EQ(custom_tile_boundary_kind(), kBoundaryBricks);
  EXPECT_EQ(s.using_source, 0);
  // Same settings, same pixels, same result.
  s.blur_passes = (2 << 16) + 0x6666;  // 2.4: two passes
  std::vector<uint32_t> again;
  paint(c, ShortRect{0, 0, 60, 60}, kWhite);
  render_custom_tile(c, ShortRect{0, 0, 60, 60}, false);
  // Row 7 lies in the second course, whose joints are shifted by half a brick to columns 6, 18, 30
  // and so on, so the compared row contains blurred grout.
  for (int16_t x = 0; x < 60; ++x) again.push_back(at(c, x, 7));
  // A render changes the pixels it reads, so the canvas is painted white again to give the second
  // run the same input.
  paint(c, ShortRect{0, 0, 60, 60}, kWhite);
  render_custom_tile(c, ShortRect{0, 0, 60, 60}, false);
  for (int16_t x = 0; x < 60; ++x) EXPECT_EQ(at(c, x, 7), again[x]);
  // Halves round up: 127.5 gives 128, while 0x6666 is just under 0.4 and gives 127.
  EXPECT_EQ(rounded_fixed((127 << 16) + 0x8000), 128);
  EXPECT_EQ(rounded_fixed((127 << 16) + 0x6666), 127);
}

TEST_F(CustomTileRendering, PlaybackRendersUnderOneUndoStepAndRecordsWholeNumbers) {
  CustomTileSettings& s = custom_tile_settings();
  s.blur_radius = (2 << 16) + 0x8000;  // 2.5 is recorded as 3
  s.threshold = (200 << 16) + 0x6666;
  // A colour that is neither the white of a new canvas nor the black of the grout lets both the
  // rendering and its undoing show.
  paint(c, ShortRect{0, 0, 60, 60}, 0x00406080);
  run_custom_tile(1);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kCustomTileOpcode);
  EXPECT_NE(at(c, 5, 0) & kWhite, 0x00406080u) << "the grout line, blurred";
  const auto words = recorded_words(kCustomTileOpcode);
  ASSERT_EQ(words.size(), 1u);
  // using, colour (2 words), use_grout, radius, passes, thickness, width, height, angle, scale, threshold
  EXPECT_EQ(words[0], (std::vector<int16_t>{1, 0, 0, 1, 3, 2, 1, 12, 6, 0, 0, 10, 0, 200}));
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 0) & kWhite, 0x00406080u);
}

// Escape during the run stops the blur of the grout: the tiles drawn so far are taken back,
// since the stopped run is neither recorded nor marks the document changed.
TEST_F(CustomTileRendering, EscapeDuringTheRunLeavesThePictureAsItWas) {
  paint(c, ShortRect{0, 0, 60, 60}, 0x00406080);
  // The key goes down and is delivered before the run starts, and it stays down until the run has
  // returned.
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_down(VK_ESCAPE);
  desktop_.run_until_idle();
  run_custom_tile(1);
  desktop_.input().at(plat::test::ms(desktop_.clock().now() + 1)).key_up(VK_ESCAPE);
  desktop_.run_until_idle();
  // Leftover key events are dropped so that they cannot stop a later run.
  tbx_flush_events(kTbxEveryEvent, 0);
  // Counting the changed pixels gives one failure with a total instead of up to 3600 messages.
  int changed = 0;
  for (int16_t y = 0; y < 60; ++y)
    for (int16_t x = 0; x < 60; ++x) changed += (at(c, x, y) & kWhite) != 0x00406080u;
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded_words(kCustomTileOpcode).empty());
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_EQ(user_abort_requested, 0);
}

TEST_F(CustomTileRendering, TheScriptLineIsClampedPrintedAndPlayedBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  // Two values are out of range on purpose: using 50 is held to 42 and angle 200 to 180, as the
  // printed line below shows.
  ASSERT_TRUE(compile_script_string("custom_tile using 50 red1 1 green1 2 blue1 3 use_grout 1 blur_radius 2 "
                                  "blur_passes 1 thickness 1 brick_width 12 brick_height 6 angle 200 scale 1.0 "
                                  "threshold 60\n",
                                  &parsed));
  // Reading happens on a copy with its own position, rewound to the start, so the compiled session
  // itself is left as it was.
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kCustomTileOpcode);
  EXPECT_EQ(h.length, kCustomTileRecordLength);
  // Printing consumes the record's body. Its start, just after the header, is remembered so that
  // the same record can be played afterwards.
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(custom_tile_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "custom_tile using 42 red1 1 green1 2 blue1 3 use_grout 1 blur_radius 2 blur_passes 1 thickness 1 "
                     "brick_width 12 brick_height 6 angle 180.0 scale  1.0 threshold 60\n");
  read.read_position = body;
  EXPECT_TRUE(custom_tile_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(custom_tile_settings().threshold, 60 << 16);
  EXPECT_EQ(custom_tile_settings().grout_color, 0x010203u);
  // Source 42 means channel 42 - 10 = 32. As no such channel exists, playing falls back to bricks.
  EXPECT_EQ(custom_tile_settings().using_source, 1) << "channel 32 does not exist";
  // One record after both calls: playing the line records it, printing it does not.
  EXPECT_EQ(recorded_words(kCustomTileOpcode).size(), 1u);

  ScriptSession broken;
  broken.flags = kSessionOpen;
  // The word thickness is left out before its value, and the whole line is refused.
  EXPECT_FALSE(compile_script_string("custom_tile using 1 red1 1 green1 2 blue1 3 use_grout 1 blur_radius 2 "
                                   "blur_passes 1 1 brick_width 12 brick_height 6 angle 0 scale 1.0 threshold 60\n",
                                   &broken));
}

TEST_F(CustomTileRendering, TheRowShowsTheDialogCancelRestoresAndOkRenders) {
  custom_tile_settings().using_source = 14;  // a channel that does not exist
  testkit::DialogAnswer answer(desktop_, 15);
  // Item 2 is Cancel and item 1 is OK. In the second round item 7 is clicked first, which switches
  // the grout off from its default of on.
  answer.clicks({2});
  testkit::run_command_row("MenuEsoterica|Custom_Tile");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), nullptr) << "Cancel";
  // The fallback to bricks survives Cancel, so Cancel does not bring the missing channel back.
  EXPECT_EQ(custom_tile_settings().using_source, 1) << "the missing channel became bricks on opening";
  answer.clicks({7, 1});
  testkit::run_command_row("MenuEsoterica|Custom_Tile");
  EXPECT_TRUE(answer.seen());
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kCustomTileOpcode);
  EXPECT_EQ(custom_tile_settings().use_grout, 0);
  EXPECT_EQ(recorded_words(kCustomTileOpcode).size(), 1u);
}

// Inside a selection, on the canvas and on a layer placed away from its corner, with the painting
// set to go inside or outside the selection, the dialog's preview shows what OK then renders: the
// tiles bounded by the selection over the target's pixels, their colours taken from the area the
// run works on.
TEST_F(CustomTileRendering, ThePreviewInASelectionShowsWhatOkRenders) {
  struct Case {
    const char* name;
    bool on_layer;
    int16_t draw_mode;
  };
  for (const Case& k : {Case{"a layer, inside the selection", true, 2}, Case{"the canvas, outside the selection", false, 1},
                        Case{"a layer, outside the selection", true, 1}}) {
    SCOPED_TRACE(k.name);
    // Each case needs its own document, so the previous one is closed and its events are flushed
    // before c is pointed at a new canvas.
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(140, 140, "/tmp/effects-document.rif", kWhite, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    picture* target = c;
    if (k.on_layer) {
      // Offsets of 12 and 8 differ from each other and from zero, so a preview that mixed up the
      // axes or ignored the layer's position would not match.
      layer* l = add_layer(12, 8, 124, 120, 0);
      ASSERT_NE(l, nullptr);
      make_layer_current(c, l);
      target = l;
    }
    for (int16_t v = 0; v < target->height; ++v)
      for (int16_t h = 0; h < target->width; ++h) {
        // Red and green change with both coordinates, so a preview shifted by a pixel would
        // differ. At h = 2, v = 3 red is 46 + 21 = 67 and green is 6.
        const uint32_t colour = static_cast<uint32_t>((h * 23 + v * 7) & 0xFF) << 16 | static_cast<uint32_t>((h * v) & 0xFF) << 8 | 0x40;
        target->plane_database(plane_colour)->pb_put(v, h, 1, &colour);
      }
    // The canvas's mask selects a rectangle across the middle.
    const ShortRect selected{50, 46, 84, 96};
    for (int16_t v = 0; v < c->height; ++v)
      for (int16_t h = 0; h < c->width; ++h) {
        const bool inside = v >= selected.top && v < selected.bottom && h >= selected.left && h < selected.right;
        // In the canvas's mask byte 0 means selected and 0xFF means not selected. The colour bits
        // are kept, which matters when the canvas itself is the target and already holds the
        // pattern.
        const uint32_t value = (at(c, h, v) & 0x00FFFFFFu) | (inside ? 0u : 0xFF000000u);
        c->plane_database(plane_colour)->pb_put(v, h, 1, &value);
      }
    // The selection is built by hand: mask bytes first, then the flags and bounds describing them,
    // and last the draw mode, which works on that finished selection.
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = selected;
    apply_draw_mode(c, k.draw_mode);
    // The dialog is answered with OK while its preview is kept, so the preview can be compared
    // with the rendered document afterwards.
    ASSERT_TRUE(effectstest::run_row_keeping_preview(desktop_, "MenuEsoterica|Custom_Tile", 15, {1}));
    ASSERT_NE(newest_undo_record(c), nullptr) << "OK rendered";
    EXPECT_EQ(effectstest::preview_differs_from_document(c, target), 0);
  }
}

TEST(CustomTileSliderSets, FollowTheTileSource) {
  // Indexed by source. The channel sources 10 and 11 share set 4 with source 0, and sources 4 to 7
  // share set 2 with source 2.
  const int16_t expected[] = {4, 1, 2, 3, 2, 2, 2, 2, 5, 6, 4, 4};
  for (int16_t u = 0; u < 12; ++u) EXPECT_EQ(custom_tile_slider_set(u), expected[u]) << u;
}

}  // namespace
