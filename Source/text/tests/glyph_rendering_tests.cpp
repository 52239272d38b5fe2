// Glyph coverage into pixels: the composite method table of the span loops, the span callbacks
// of the five kinds, and the rasterising of contour trees and frames through a text's mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "shapes/raster/scan_bitmap.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/outlines/text_outline_callbacks.h"
#include "text/rendering/glyph_rasterising.h"
#include "text/rendering/glyph_spans.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;
constexpr uint32_t kInk = 0x000000FF;

struct Pixels {
  std::vector<uint32_t> data;
  ScanBitmap bitmap;
  Pixels(int32_t w, int32_t h, uint32_t fill) : data(static_cast<size_t>(w * h), fill) {
    clear_scan_bitmap(bitmap);
    describe_pixel_buffer(bitmap, data.data(), w, h, w * 4);
  }
  uint32_t at(int32_t x, int32_t y) const { return data[static_cast<size_t>(y * bitmap.width + x)]; }
};

TEST(GlyphSpans, CompositeMethodsMapToTheirSpanOperations) {
  struct Case {
    int16_t method, op;
  };
  for (const Case c : {Case{0, 0}, Case{7, 0}, Case{1, 6}, Case{25, 6}, Case{2, 1}, Case{9, 5}, Case{24, 17},
                       Case{16, 0}, Case{-1, 0}, Case{26, 0}})
    EXPECT_EQ(composite_method_to_span_op(c.method), c.op) << c.method;
  EXPECT_EQ(span_opacity(0.5f), 0x8000);
}

TEST(GlyphSpans, EachCallbackWritesItsRunAndNothingAtOpacityZero) {
  const int32_t coverage[3] = {0x10000, 0x8000, 0};
  int kind = 0;
  for (GlyphSpanProc span : {span_colour, span_colour_inverted, span_coverage_to_transparency, span_textured}) {
    SCOPED_TRACE(kind++);
    Pixels p(4, 1, 0x00123456);
    uint32_t scratch[4];
    GlyphSpanTarget t;
    t.destination = &p.bitmap;
    t.colour = kInk;
    t.scratch_row = scratch;
    span(&t, 0, 0, 3, coverage);
    EXPECT_EQ(p.at(0, 0), 0x00123456u);  // opacity 0: untouched
    t.opacity = 1.0f;
    span(&t, 0, 0, 3, coverage);
    EXPECT_NE(p.at(1, 0), 0x00123456u);
    EXPECT_EQ(p.at(3, 0), 0x00123456u);  // past the run
  }
  Pixels p(3, 1, 0x00ABCDEF);
  GlyphSpanTarget t;
  t.destination = &p.bitmap;
  t.opacity = 0.25f;  // only gates
  span_coverage_to_transparency(&t, 0, 0, 3, coverage);
  EXPECT_EQ(p.at(0, 0), 0x00ABCDEFu);  // full coverage: opaque, the colour kept
  EXPECT_EQ(p.at(1, 0) >> 24, 127u);
  EXPECT_EQ(p.at(2, 0), 0xFFABCDEFu);  // no coverage: clear
  uint8_t mask[3] = {0, 100, 255};
  accumulate_coverage_row(0x10000, mask, coverage, 3);
  EXPECT_EQ(mask[0], 255);
  EXPECT_EQ(mask[1], 178);  // half the way from 100 to 255
  EXPECT_EQ(mask[2], 255);
}

TEST(GlyphSpans, ATexturedRunTakesTheSourceOnlyWhereItOverlaps) {
  // The tint darkens the colour; where the source covers, the plain colour comes back.
  std::vector<uint8_t> source_bytes(4, 255);
  ScanBitmap source = coverage_bytes_bitmap(source_bytes.data(), 4, 1);
  Pixels p(8, 1, kPaper);
  uint32_t scratch[8];
  GlyphSpanTarget t;
  t.destination = &p.bitmap;
  t.opacity = 1.0f;
  t.colour = 0x00FFFFFF;
  t.tint_colour = 0x00000000;
  t.tint_opacity = 1.0f;
  t.source = &source;
  t.source_area = IntRect{2, 0, 6, 1};
  t.scratch_row = scratch;
  const std::vector<int32_t> full(8, 0x10000);
  span_textured(&t, 0, 0, 8, full.data());
  for (int32_t x = 0; x < 8; ++x)
    EXPECT_EQ(p.at(x, 0) & 0x00FFFFFF, x >= 2 && x < 6 ? 0x00FFFFFFu : 0u) << x;
}

class GlyphRasterising : public ::testing::Test {
 protected:
  void SetUp() override {
    text = new text_cruiser;
    text->text_record = new TextRecord();
    text->text_record->construct(text, nullptr, nullptr);
    placement = text->text_record->placement;
    ASSERT_NE(placement, nullptr);
    mapper = GlyphOffsetMapper{placement, FloatPoint{}, placement->origin};
  }
  void TearDown() override { delete text; }
  // A square in text space about the placement's origin, filed as a glyph would be.
  std::unique_ptr<OutlineNode> square(float half) {
    OutlineList list;
    TextOutlineState s;
    set_outline_matrix(FloatAffine{});
    s.Begin(&list);
    const FloatPoint o = placement->origin;
    const TOutlinePoint c[4] = {{o.x - half, o.y - half}, {o.x + half, o.y - half}, {o.x + half, o.y + half},
                                {o.x - half, o.y + half}};
    text_outline_move_to(c[0], 0, &s);
    for (int i = 1; i < 4; ++i) text_outline_line_to(c[i], &s);
    text_outline_close(&s);
    std::unique_ptr<OutlineNode> node = std::move(list.front());
    node->fill_colour = kInk;
    return node;
  }
  FloatPoint document(FloatPoint text_point) const {
    FloatPoint out;
    mapper.MapPoint(text_point, &out);
    return out;
  }
  text_cruiser* text = nullptr;
  CTextPlacement* placement = nullptr;
  GlyphOffsetMapper mapper;
};

TEST_F(GlyphRasterising, AContourTreeIsFilledInsideTheClipAndNothingOutsideIt) {
  std::unique_ptr<OutlineNode> node = square(2);
  FloatRect b;
  mapper.MapRectBounds(node->bounds, &b);
  // Pixels put the square's document box at (10, 10).
  const FloatAffine m{1, 0, 0, 1, 10 - b.left, 10 - b.top};
  Pixels p(80, 80, kPaper);
  const IntRect whole{0, 0, 80, 80};
  ASSERT_TRUE(rasterize_outline_colour(*node, 0, mapper, m, p.bitmap, whole, false, false));
  const auto cx = static_cast<int32_t>(10 + (b.right - b.left) / 2), cy = static_cast<int32_t>(10 + (b.bottom - b.top) / 2);
  EXPECT_EQ(p.at(cx, cy) & 0x00FFFFFF, kInk);
  EXPECT_EQ(p.at(5, 5), kPaper);
  // A clip that misses the square draws nothing and succeeds.
  Pixels q(80, 80, kPaper);
  EXPECT_TRUE(rasterize_outline_colour(*node, 0, mapper, m, q.bitmap, IntRect{0, 0, 8, 8}, false, false));
  EXPECT_EQ(q.data, std::vector<uint32_t>(80 * 80, kPaper));
  // A node with empty bounds likewise.
  OutlineNode empty;
  EXPECT_TRUE(rasterize_outline_colour(empty, 0, mapper, m, q.bitmap, whole, false, false));
  EXPECT_EQ(q.data, std::vector<uint32_t>(80 * 80, kPaper));
  // Into a mask, with the opacities put back after.
  node->fill_opacity = 0.5f;
  std::vector<uint8_t> bytes(80 * 80, 0);
  ScanBitmap mask = coverage_bytes_bitmap(bytes.data(), 80, 80);
  ASSERT_TRUE(rasterize_outline_mask(*node, mapper, m, mask, whole));
  EXPECT_EQ(bytes[static_cast<size_t>(cy * 80 + cx)], 255);
  EXPECT_FLOAT_EQ(node->fill_opacity, 0.5f);
}

TEST_F(GlyphRasterising, AFrameFillsItsFourStripsAndLeavesItsInside) {
  const FloatPoint o = placement->origin;
  const FloatRect r{o.x - 10, o.y - 10, o.x + 10, o.y + 10};
  FloatRect b;
  mapper.MapRectBounds(r, &b);
  const FloatAffine m{1, 0, 0, 1, 5 - b.left, 5 - b.top};
  Pixels p(200, 200, kPaper);
  fill_frame_mapped(r, mapper, 2, 2, kInk, 1.0f, 0, m, p.bitmap, IntRect{0, 0, 200, 200});
  const auto pixel_of = [&](FloatPoint t) {
    FloatPoint d = document(t);
    m.Apply(&d);
    return p.at(static_cast<int32_t>(d.x), static_cast<int32_t>(d.y)) & 0x00FFFFFF;
  };
  // The strips may be a pixel or two wide: each inks the pixel under its middle.
  EXPECT_EQ(pixel_of({o.x, o.y}), kPaper);
  for (const FloatPoint strip : {FloatPoint{o.x - 9, o.y}, FloatPoint{o.x + 9, o.y}, FloatPoint{o.x, o.y - 9},
                                 FloatPoint{o.x, o.y + 9}})
    EXPECT_NE(pixel_of(strip), kPaper) << strip.x << "," << strip.y;
}

}  // namespace
