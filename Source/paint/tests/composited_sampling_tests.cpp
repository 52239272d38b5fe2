// The colour under the brush: the composited samplers through the layer stack and the pick-up
// sampler with its painting context, on a small canvas with real layers and the tile engine's
// own combine procedures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "brushes/wet_fringe.h"
#include "color_converter.h"
#include "direzazida.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composite_method_table.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_combine.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "paint/composited_sampling.h"
#include "paint/paint_target.h"
#include "paint/picture_sampling.h"
#include "paint/pickup_sampling.h"
#include "paint_fixture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/ChannelEntry.h"
#include "document/tree/LayerMask.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"

namespace {

constexpr int16_t kW = 300, kH = 260;

uint32_t canvas_value(int x, int y) { return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40); }

class CompositedSampling : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("composited_sampling", 128ull << 20));
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[x] = canvas_value(x, y);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    ColorConverter::Initialize();
    // A stroke test before may have chosen a layer to paint on and left its switches set.
    paint_picks_up_underlying = paint_layer_transparent = 0;
  }
  void TearDown() override {
    paint_target = nullptr;
    paint_canvas = nullptr;
    paint_picks_up_underlying = paint_layer_transparent = 0;
    release_cruiser(c);
    tiles_.stop();
  }
  // A layer of one value at (v, h) of the document, combining by method and opacity.
  layer* add_layer(int16_t v, int16_t h, int16_t rows, int16_t cols, uint32_t value, int16_t method = 0,
                   uint16_t opacity = 0xFFFF) {
    layer* l = create_layer(rows, cols, kEmptyLayerPixel);
    l->origin_v = v;
    l->origin_h = h;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + rows), static_cast<int16_t>(h + cols)};
    l->composite_method = method;
    l->attributes.opacity = opacity;
    l->attributes.mask_enabled = 1;
    std::vector<uint32_t> row(static_cast<size_t>(cols), value);
    for (int16_t y = 0; y < rows; ++y) l->plane_database(plane_colour)->pb_put(y, 0, cols, row.data());
    c->append_child(l);
    return l;
  }
  static uint32_t by_hand(picture* l, uint32_t below, uint32_t pixel) {
    setup_layer_combine_for_document(l, 0);
    IRIP::GetFloatCombineProc()(&below, &pixel, 1);
    return below;
  }
  canvas* c = nullptr;
  painttest::TileEngineRun tiles_;
};

TEST_F(CompositedSampling, WithoutLayersThePointIsTheDocumentPixel) {
  // Entry 20 keeps all 32 bits; below-layer sampling clears the top byte.
  uint32_t marked = 0x7F102030;
  c->plane_database(plane_colour)->pb_put(5, 6, 1, &marked);
  EXPECT_EQ(sample_composited_pixel(c, 6, 5), 0x7F102030u);
  EXPECT_EQ(composite_below_layer(c, nullptr, 6, 5), 0x00102030u);
  // From 1.5 pixels the mean of five points at the half size, rounded: (sum + 3) / 5.
  EXPECT_EQ(sample_composited_area(c, 50, 60, 0x17FFF), canvas_value(50, 60));
  const uint32_t red = (50 + 49 + 51 + 50 + 50 + 3) / 5;
  EXPECT_EQ((sample_composited_area(c, 50, 60, 0x18000) >> 16) & 0xFF, red);
  EXPECT_EQ(sample_composited_area(c, 50, 60, 0x50000) & 0xFF, 0x40u);  // distance 3 all round
}

TEST_F(CompositedSampling, LayersCombineByTheirSettingsOnlyWhereTheyShow) {
  layer* lower = add_layer(10, 20, 50, 40, 0x00FF0000, 0, 0x8000);
  layer* upper = add_layer(30, 30, 50, 40, 0x000000FF, 3);
  const uint32_t under = canvas_value(35, 40);
  const uint32_t one = by_hand(lower, under, 0x00FF0000);
  const uint32_t both = by_hand(upper, one, 0x000000FF);
  EXPECT_EQ(sample_composited_pixel(c, 35, 40), both & 0x00FFFFFFu);
  EXPECT_EQ(composite_below_layer(c, upper, 35, 40), one & 0x00FFFFFFu);
  // The bottom layer as the stop: the document colour (with its wet paint) alone.
  EXPECT_EQ(composite_below_layer(c, lower, 35, 40), under);
  // A layer whose right edge is the point's column is not over it; a hidden layer changes nothing.
  EXPECT_EQ(sample_composited_pixel(c, 69, 40), by_hand(upper, canvas_value(69, 40), 0x000000FF) & 0x00FFFFFFu);
  EXPECT_EQ(sample_composited_pixel(c, 70, 40), canvas_value(70, 40));
  EXPECT_EQ(sample_composited_pixel(c, 25, 20), by_hand(lower, canvas_value(25, 20), 0x00FF0000) & 0x00FFFFFFu);
  upper->flags |= kItemHidden;
  EXPECT_EQ(sample_composited_pixel(c, 35, 40), one & 0x00FFFFFFu);
  upper->flags &= ~kItemHidden;
  // The bilinear composite is the document's quad with each layer's quad combined row by row.
  const int32_t h = (35 << 16) + 0xC000, v = (40 << 16) + 0x4000;
  uint32_t upper_row[2], lower_row[2];
  uint16_t wh, wv;
  fetch_bilinear_quad(c, 0, h, v, upper_row, lower_row, &wh, &wv, nullptr, 0);
  for (picture* l : {static_cast<picture*>(lower), static_cast<picture*>(upper)})
    for (uint32_t* row : {upper_row, lower_row})
      for (int i = 0; i < 2; ++i) row[i] = by_hand(l, row[i], l == lower ? 0x00FF0000 : 0x000000FF);
  EXPECT_EQ(sample_composited_bilinear(c, h, v), interpolate_quad(upper_row, lower_row, wh, wv) & 0x00FFFFFFu);
  fetch_bilinear_quad(c, 0, h, v, upper_row, lower_row, &wh, &wv, nullptr, 0);
  for (uint32_t* row : {upper_row, lower_row})
    for (int i = 0; i < 2; ++i) row[i] = by_hand(lower, row[i], 0x00FF0000);
  EXPECT_EQ(sample_below_layer_bilinear(c, upper, h, v), interpolate_quad(upper_row, lower_row, wh, wv) & 0x00FFFFFFu);
  c->paper_colour = 0x00FFFFFF;
  EXPECT_EQ(layer_over_paper(c, lower, 0, 0), by_hand(lower, 0x00FFFFFF, 0x00FF0000) & 0x00FFFFFFu);
}

// The engine's row below a layer is the points' composite below it, pixel for pixel.
TEST_F(CompositedSampling, TheRowBelowALayerIsItsPointsBelowIt) {
  add_layer(10, 20, 50, 40, 0x00FF0000, 0, 0x8000);
  layer* upper = add_layer(30, 30, 50, 40, 0x000000FF, 3);
  std::vector<uint32_t> row(100);
  for (picture* stop : {static_cast<picture*>(upper), static_cast<picture*>(nullptr)}) {
    composite_row_below(c, stop, 40, 0, 100, row.data());
    for (int16_t h = 0; h < 100; ++h)
      ASSERT_EQ(row[static_cast<size_t>(h)] & 0x00FFFFFFu, composite_below_layer(c, stop, h, 40)) << h;
  }
}

TEST_F(CompositedSampling, LayersOverWhite) {
  EXPECT_EQ(composite_layers_over_white(c, 5, 5), 0xFFFFFFFFu);
  add_layer(0, 0, 20, 20, 0x00FF0000);
  EXPECT_EQ(composite_layers_over_white(c, 5, 5), 0x00FF0000u);
}

TEST_F(CompositedSampling, TheDocumentsWetPaintShows) {
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(wet, c));
  const uint32_t paint = 0x80204060;
  wet->pb_put(12, 14, 1, &paint);
  DirezazIda wet_paint(c, 0, false);
  c->wet_layer = &wet_paint;
  uint32_t want = canvas_value(14, 12);
  DirezazIda::ApplyWetPaint(&want, &paint, 1, wet_fringe_value);
  EXPECT_NE(want, canvas_value(14, 12));
  EXPECT_EQ(sample_composited_pixel(c, 14, 12), want);
  EXPECT_EQ(composite_below_layer(c, nullptr, 14, 12), want & 0x00FFFFFFu);
  c->wet_layer = nullptr;
}

// A sample on or past the centre of the document's last column or row is that pixel's composite
// whole, as one before the first centre is the first pixel's: every sampler of the stack, over a
// document whose last column and row are brighter than their neighbours in every channel, under
// a layer that reaches past the document's far edges with other pixels there.
TEST_F(CompositedSampling, TheLastColumnAndRowComeBackWhole) {
  constexpr int16_t kLastH = kW - 1, kLastV = kH - 1;
  auto document = [](int x, int y) {
    return x == kLastH || y == kLastV ? 0x00F0E8E0u : canvas_value(x, y);
  };
  auto over = [](int x, int y) {
    if (x > kLastH || y > kLastV) return 0x00000000u;
    return x == kLastH || y == kLastV ? 0x00C0D0E0u : 0x00102030u;
  };
  auto paint = [](picture* p, int16_t rows, int16_t columns, auto value) {
    std::vector<uint32_t> row(static_cast<size_t>(columns));
    for (int16_t y = 0; y < rows; ++y) {
      for (int16_t x = 0; x < columns; ++x) row[static_cast<size_t>(x)] = value(x, y);
      p->plane_database(plane_colour)->pb_put(y, 0, columns, row.data());
    }
  };
  paint(c, kH, kW, document);
  layer* l = add_layer(0, 0, kH + 4, kW + 4, 0, 0, 0x8000);
  paint(l, kH + 4, kW + 4, over);
  // The bilinear blend of the four composites from (column, row), the last ones repeating.
  auto blend = [&](bool with_layer, int column, int row, uint16_t wh, uint16_t wv) {
    auto at = [&](int x, int y) {
      x = std::min<int>(x, kLastH), y = std::min<int>(y, kLastV);
      return with_layer ? by_hand(l, document(x, y), over(x, y)) : document(x, y);
    };
    const uint32_t upper[2] = {at(column, row), at(column + 1, row)},
                   lower[2] = {at(column, row + 1), at(column + 1, row + 1)};
    return interpolate_quad(upper, lower, wh, wv) & 0x00FFFFFFu;
  };
  constexpr int32_t kOne = 0x10000, kCentre = 0x8000;
  const struct Case {
    const char* name;
    int32_t h, v;
    int column, row;
    uint16_t wh, wv;
  } cases[] = {
      {"last column's centre", kLastH * kOne + kCentre, 100 * kOne + kCentre, kLastH, 100, 0, 0},
      {"past it inside", kLastH * kOne + 0xF000, 100 * kOne + kCentre, kLastH, 100, 0, 0},
      {"past the edge", (kW + 2) * kOne, 100 * kOne + kCentre, kLastH, 100, 0, 0},
      {"last row's centre", 100 * kOne + kCentre, kLastV * kOne + kCentre, 100, kLastV, 0, 0},
      {"past it inside", 100 * kOne + kCentre, kLastV * kOne + 0xF000, 100, kLastV, 0, 0},
      {"past the edge", 100 * kOne + kCentre, (kH + 2) * kOne, 100, kLastV, 0, 0},
      {"last corner", kLastH * kOne + kCentre, kLastV * kOne + kCentre, kLastH, kLastV, 0, 0},
      {"past the corner", (kW + 3) * kOne, (kH + 3) * kOne, kLastH, kLastV, 0, 0},
      {"the centre before", (kLastH - 1) * kOne + kCentre, 100 * kOne + kCentre, kLastH - 1, 100, 0,
       0},
      {"a quarter before", kLastH * kOne + 0x4000, 100 * kOne + kCentre, kLastH - 1, 100, 0x6000,
       0},
      {"a quarter before the corner", kLastH * kOne + 0x4000, kLastV * kOne + 0x4000, kLastH - 1,
       kLastV - 1, 0x6000, 0x6000},
  };
  for (const Case& at : cases) {
    SCOPED_TRACE(testing::Message() << at.name << " at " << at.column << ", " << at.row);
    const uint32_t stack = blend(true, at.column, at.row, at.wh, at.wv);
    const uint32_t alone = blend(false, at.column, at.row, at.wh, at.wv);
    EXPECT_EQ(sample_composited_bilinear(c, at.h, at.v), stack);
    EXPECT_EQ(sample_below_layer_bilinear(c, l, at.h, at.v), alone);
    for (picture* stop : {static_cast<picture*>(nullptr), static_cast<picture*>(l)}) {
      uint32_t top[2] = {}, bottom[2] = {};
      uint16_t fh = 0, fv = 0;
      sample_composite_below(c, stop, at.h, at.v, top, bottom, &fh, &fv);
      EXPECT_EQ(fh, at.wh);
      EXPECT_EQ(fv, at.wv);
      EXPECT_EQ(interpolate_quad(top, bottom, fh, fv) & 0x00FFFFFFu, stop ? alone : stack);
    }
  }
}

// Where a layer's edges lie inside the document, every pixel of each composited quad is the
// composite the compositor shows at that document pixel: the layer pixel that lies over it, or
// none. Samples at the centres of the pixels on either side of each edge, and a quarter pixel to
// either side of the edge itself, over a layer whose pixels all differ.
TEST_F(CompositedSampling, ALayersInnerEdgesMeetTheDocumentPixelsTheyLieOver) {
  constexpr int16_t kTop = 40, kLeft = 50, kRows = 30, kColumns = 20;
  layer* l = add_layer(kTop, kLeft, kRows, kColumns, 0, 0, 0x8000);
  std::vector<uint32_t> row(kColumns);
  for (int16_t y = 0; y < kRows; ++y) {
    for (int16_t x = 0; x < kColumns; ++x) row[static_cast<size_t>(x)] = 0x000000C0u | (x * 12u) << 16 | (y * 8u) << 8;
    l->plane_database(plane_colour)->pb_put(y, 0, kColumns, row.data());
  }
  // A layer far away above it, as the stop of the walk below it.
  layer* stop = add_layer(200, 200, 10, 10, 0x00FFFFFF);
  // What the compositor shows at a document pixel.
  auto shown = [&](int x, int y) {
    uint32_t pixel = 0;
    composite_row_below(c, stop, static_cast<int16_t>(y), static_cast<int16_t>(x), 1, &pixel);
    return pixel & 0x00FFFFFFu;
  };
  constexpr int32_t kOne = 0x10000, kHalf = 0x8000, kQuarter = 0x4000;
  const int32_t left = kLeft * kOne, right = (kLeft + kColumns) * kOne;
  const int32_t top = kTop * kOne, bottom = (kTop + kRows) * kOne;
  const int32_t across_h = (kLeft + 7) * kOne + 0x5000, across_v = (kTop + 11) * kOne + 0xB000;
  const struct Case {
    const char* name;
    int32_t h, v;
  } cases[] = {
      {"centre left of the left edge", left - kHalf, across_v},
      {"just outside the left edge", left - kQuarter, across_v},
      {"just inside the left edge", left + kQuarter, across_v},
      {"centre of the first column", left + kHalf, across_v},
      {"centre of the last column", right - kHalf, across_v},
      {"just inside the right edge", right - kQuarter, across_v},
      {"just outside the right edge", right + kQuarter, across_v},
      {"centre right of the right edge", right + kHalf, across_v},
      {"centre above the top edge", across_h, top - kHalf},
      {"just outside the top edge", across_h, top - kQuarter},
      {"just inside the top edge", across_h, top + kQuarter},
      {"centre of the first row", across_h, top + kHalf},
      {"centre of the last row", across_h, bottom - kHalf},
      {"just inside the bottom edge", across_h, bottom - kQuarter},
      {"just outside the bottom edge", across_h, bottom + kQuarter},
      {"centre below the bottom edge", across_h, bottom + kHalf},
      {"just inside the top left corner", left + kQuarter, top + kQuarter},
      {"just outside the top left corner", left - kQuarter, top - kQuarter},
      {"just inside the bottom right corner", right - kQuarter, bottom - kQuarter},
      {"just outside the bottom right corner", right + kQuarter, bottom + kQuarter},
  };
  for (const Case& at : cases) {
    SCOPED_TRACE(at.name);
    const int column = (at.h - kHalf) >> 16, row_above = (at.v - kHalf) >> 16;
    const uint16_t wh = static_cast<uint16_t>(((at.h - kHalf) & 0xFFFF) >> 1);
    const uint16_t wv = static_cast<uint16_t>(((at.v - kHalf) & 0xFFFF) >> 1);
    const uint32_t upper[2] = {shown(column, row_above), shown(column + 1, row_above)};
    const uint32_t lower[2] = {shown(column, row_above + 1), shown(column + 1, row_above + 1)};
    const uint32_t want = interpolate_quad(upper, lower, wh, wv) & 0x00FFFFFFu;
    EXPECT_EQ(sample_composited_bilinear(c, at.h, at.v), want);
    EXPECT_EQ(sample_below_layer_bilinear(c, stop, at.h, at.v), want);
    uint32_t got_upper[2] = {}, got_lower[2] = {};
    uint16_t fh = 0, fv = 0;
    sample_composite_below(c, stop, at.h, at.v, got_upper, got_lower, &fh, &fv);
    EXPECT_EQ(fh, wh);
    EXPECT_EQ(fv, wv);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(got_upper[i] & 0x00FFFFFFu, upper[i]) << "upper " << i;
      EXPECT_EQ(got_lower[i] & 0x00FFFFFFu, lower[i]) << "lower " << i;
    }
  }
}

// The dissolve pattern belongs to the layer's pixels: every reader of the stack shows the same
// pattern at a pixel, however the span it reads is cut or whichever way it runs, sampling a pixel
// centre gives the pixel the composited rows hold, and rendering the layer into another keeps the
// pattern. The layer has a clear stripe, which the pixels after it are numbered across.
TEST_F(CompositedSampling, ADissolvingLayersPatternIsTheSameForEveryReader) {
  constexpr int16_t kTop = 23, kLeft = 37, kRows = 12, kColumns = 70, kWidth = 120;
  constexpr int16_t kStripe = 5, kStripeColumns = 4;
  constexpr uint32_t kGreen = 0x0000FF00;
  layer* l = add_layer(kTop, kLeft, kRows, kColumns, kGreen, kCompositeDissolve, 0x8000);
  const std::vector<uint32_t> clear(kStripeColumns, kEmptyLayerPixel);
  for (int16_t y = 0; y < kRows; ++y) l->plane_database(plane_colour)->pb_put(y, kStripe, kStripeColumns, clear.data());
  layer* stop = add_layer(200, 200, 10, 10, 0x00FFFFFF);
  auto colour = [](uint32_t pixel) { return pixel & 0x00FFFFFFu; };
  // What the rows show, row by row from the layer's top.
  std::vector<std::vector<uint32_t>> shown(kRows, std::vector<uint32_t>(kWidth));
  std::vector<uint32_t> below(kWidth), thumb(kWidth), part(kWidth);
  size_t dissolved = 0;
  for (int16_t y = kTop; y < kTop + kRows; ++y) {
    SCOPED_TRACE(y);
    std::vector<uint32_t>& whole = shown[static_cast<size_t>(y - kTop)];
    get_composited_row(c, y, 0, kWidth, whole.data(), 0, 0, 0);
    for (uint32_t& pixel : whole) pixel = colour(pixel);
    composite_row_below(c, stop, y, 0, kWidth, below.data());
    read_composite_row(c, y, 0, kWidth, thumb.data());
    // The same row read from a column inside the layer on.
    get_composited_row(c, y, kLeft + 9, kWidth - (kLeft + 9), part.data() + kLeft + 9, 0, 0, 0);
    for (int16_t x = kLeft; x < kLeft + kColumns; ++x) {
      SCOPED_TRACE(x);
      const uint32_t at = whole[static_cast<size_t>(x)];
      if (at == kGreen) ++dissolved;
      ASSERT_EQ(colour(below[static_cast<size_t>(x)]), at);
      ASSERT_EQ(colour(thumb[static_cast<size_t>(x)]), at);
      if (x >= kLeft + 9) {
        ASSERT_EQ(colour(part[static_cast<size_t>(x)]), at);
      }
      const int32_t h = x * 0x10000 + 0x8000, v = y * 0x10000 + 0x8000;
      ASSERT_EQ(sample_composited_bilinear(c, h, v), at);
      ASSERT_EQ(sample_below_layer_bilinear(c, stop, h, v), at);
      uint32_t upper[2] = {}, lower[2] = {};
      uint16_t fh = 0, fv = 0;
      sample_composite_below(c, stop, h, v, upper, lower, &fh, &fv);
      ASSERT_EQ(colour(upper[0]), at);
    }
  }
  // At half opacity about half the layer's pixels replace the document's.
  const size_t covered = size_t{kRows} * (kColumns - kStripeColumns);
  EXPECT_GT(dissolved, covered / 4);
  EXPECT_LT(dissolved, covered * 3 / 4);
  auto at = [&](int16_t x, int16_t y) { return shown[static_cast<size_t>(y - kTop)][static_cast<size_t>(x)]; };
  // Columns, read from above the layer down past it.
  constexpr int16_t kFrom = kTop - 3, kCount = kRows + 5;
  std::vector<uint32_t> column(kCount), column_below(kCount);
  for (int16_t x = kLeft; x < kLeft + kColumns; ++x) {
    SCOPED_TRACE(testing::Message() << "column " << x);
    get_composited_column(c, kFrom, x, kCount, column.data(), 0);
    composite_column_below(c, stop, kFrom, x, kCount, column_below.data());
    for (int16_t y = kTop; y < kTop + kRows; ++y) {
      ASSERT_EQ(colour(column[static_cast<size_t>(y - kFrom)]), at(x, y)) << y;
      ASSERT_EQ(colour(column_below[static_cast<size_t>(y - kFrom)]), at(x, y)) << y;
    }
  }
  // The clone source's area and an effect preview's area of another layer, from a column left of
  // the layer and a row above it.
  const ShortRect area{static_cast<int16_t>(kTop - 2), 5, static_cast<int16_t>(kTop + kRows), kWidth};
  constexpr int16_t kAreaRows = kRows + 2, kAreaWidth = kWidth - 5;
  std::vector<uint32_t> block(size_t{kAreaRows} * kAreaWidth), preview(block.size()), replacement(block.size());
  composite_area(c, block.data(), kAreaRows, kAreaWidth, area);
  composite_area_with_replacement(c, preview.data(), kAreaRows, kAreaWidth, area, replacement.data(), 0, stop, 0);
  for (int16_t y = kTop; y < kTop + kRows; ++y)
    for (int16_t x = kLeft; x < kLeft + kColumns; ++x) {
      const size_t i = static_cast<size_t>(y - area.top) * kAreaWidth + static_cast<size_t>(x - area.left);
      ASSERT_EQ(colour(block[i]), at(x, y)) << x << ", " << y;
      ASSERT_EQ(colour(preview[i]), at(x, y)) << x << ", " << y;
    }
  // Rendered into a clear layer placed elsewhere (as a group is collapsed): the pixels it takes
  // are the ones the window shows, and they are taken whole, as the window shows them.
  layer* target = create_layer(kRows + 8, kColumns + 10, kEmptyLayerPixel);
  ASSERT_NE(target, nullptr);
  target->origin_v = kTop - 5;
  target->origin_h = kLeft - 3;
  render_item_into_layer(l, target, false, false);
  std::vector<uint32_t> rendered(kColumns);
  for (int16_t y = kTop; y < kTop + kRows; ++y) {
    target->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - target->origin_v),
                                                 static_cast<int16_t>(kLeft - target->origin_h), kColumns,
                                                 rendered.data());
    for (int16_t x = kLeft; x < kLeft + kColumns; ++x)
      ASSERT_EQ(rendered[static_cast<size_t>(x - kLeft)], at(x, y) == kGreen ? kGreen : kEmptyLayerPixel)
          << x << ", " << y;
  }
  release_cruiser(target);
}

// The pick-up sampler's cases, painting into a layer over the canvas.
class Pickup : public CompositedSampling {
 protected:
  void SetUp() override {
    CompositedSampling::SetUp();
    l = add_layer(0, 0, 40, 40, 0x00000000);
    paint_canvas = c;
    paint_target = l;
  }
  void put(int16_t h, int16_t v, uint32_t value) { l->plane_database(plane_colour)->pb_put(v, h, 1, &value); }
  static uint32_t in_density(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(ColorConverter::m_dtab[r]) << 16 | static_cast<uint32_t>(ColorConverter::m_dtab[g]) << 8 |
           ColorConverter::m_dtab[b];
  }
  layer* l = nullptr;
};

// Picking up over a dissolving layer: a pixel the layer does not fully cover takes what the
// window shows at its place, the dissolve deciding there as it does for every reader.
TEST_F(Pickup, OverADissolvingLayerAPixelTakesWhatTheDocumentShowsThere) {
  l->composite_method = kCompositeDissolve;
  l->attributes.opacity = 0xC000;
  for (int16_t v = 0; v < 40; ++v)
    for (int16_t h = 0; h < 40; ++h) put(h, v, 0x40000000u | static_cast<uint32_t>(h * 6) << 8 | static_cast<uint32_t>(v));
  paint_picks_up_underlying = 1;
  int taken = 0;
  for (int16_t v = 0; v < 40; ++v)
    for (int16_t h = 0; h < 40; ++h) {
      const uint32_t shown = sample_composited_pixel(c, h, v);
      taken += shown != canvas_value(h, v);
      ASSERT_EQ(sample_pickup_color(l, 0, h, v, 0) & 0x00FFFFFFu, shown) << h << ", " << v;
    }
  EXPECT_GT(taken, 40 * 40 / 4);
  EXPECT_LT(taken, 40 * 40 * 3 / 4);
}

TEST_F(Pickup, SmallBrushesReadOnePointByTheContext) {
  put(5, 5, 0x80000000);  // black, half transparent
  EXPECT_EQ(sample_pickup_color(l, 0, 5, 5, 0x17FFF), 0x80000000u);  // transparency kept
  paint_layer_transparent = 1;  // white mode: over white, mid grey
  EXPECT_EQ(sample_pickup_color(l, 0, 5, 5, 0), 0x00808080u);
  put(6, 5, 0xFF123456);
  EXPECT_EQ(sample_pickup_color(l, 0, 6, 5, 0), 0x00FFFFFFu);
  // Picking up: an opaque pixel stays; a transparent one goes over what is below.
  paint_layer_transparent = 0;
  paint_picks_up_underlying = 1;
  put(7, 5, 0x00112233);
  EXPECT_EQ(sample_pickup_color(l, 0, 7, 5, 0), 0x00112233u);
  EXPECT_EQ(sample_pickup_color(l, 0, 5, 5, 0), by_hand(l, canvas_value(5, 5), 0x80000000));
  // Another picture than the target: its plane as it is.
  EXPECT_EQ(sample_pickup_color(c, 0, 5, 5, 0), canvas_value(5, 5));
}

// A stroke on a layer mask works in the mask's rectangle, which takes in the canvas as well as the
// layer: the pick-up reads the mask under the point, also beyond the layer's own size.
TEST_F(Pickup, ALayerMaskIsReadUnderThePointAndNotHeldInsideTheLayer) {
  l->origin_h = 30;
  l->origin_v = 20;
  l->bounds = ShortRect{20, 30, 60, 70};
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  const auto value = [](int x, int y) { return static_cast<uint32_t>((x + 2 * y) & 0xFF); };
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = value(x, y) << 24;
    mask_channel_put_mask(l->layer_mask, y, 0, kW, row.data(), 3);
  }
  ChannelEntry entry{};
  entry.kind = kChannelEntryLayerMask;
  entry.owner = l;
  entry.mask = l->layer_mask;
  paint_channel_entry = &entry;
  // The mask starts at the canvas's corner, so the stroke's points are the canvas's.
  for (auto [h, v] : {std::pair{35, 25}, {69, 59}, {100, 120}, {250, 200}})
    EXPECT_EQ(sample_pickup_color(l, 0, static_cast<int16_t>(h), static_cast<int16_t>(v), 0), value(h, v) * 0x010101u)
        << h << "," << v;
  paint_channel_entry = nullptr;
}

TEST_F(Pickup, LargeBrushesMeanFivePointsInAbsorptionSpace) {
  const int16_t* A = ColorConverter::m_atab;
  for (int16_t h = 8; h <= 12; ++h)
    for (int16_t v = 8; v <= 12; ++v) put(h, v, static_cast<uint32_t>(h * 20) << 16 | static_cast<uint32_t>(v * 20) << 8 | 0x80);
  // Distance 1: left, right, up, down and centre.
  int32_t r = 0, g = 0;
  for (auto [h, v] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}, {10, 10}}) r += A[h * 20], g += A[v * 20];
  EXPECT_EQ(sample_pickup_color(l, 0, 10, 10, 0x18000), in_density((r + 3) / 5, (g + 3) / 5, (5 * A[0x80] + 3) / 5));
  // Under a selection limit with every point protected, the centre alone counts: D[A[c] + 1].
  c->draw_restricted = 1;
  c->draw_inside = 0;  // the protected selection byte is 0, every canvas pixel's
  EXPECT_EQ(sample_pickup_color(l, 0, 10, 10, 0x18000), in_density(A[200] + 1, A[200] + 1, A[0x80] + 1));
  c->draw_restricted = 0;
}

}  // namespace
