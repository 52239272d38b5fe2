// What the view shows over a text being edited (the caret, the selection highlight, the origin
// cross and the frame), and the drawing passes over the glyph shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "shapes/raster/scan_bitmap.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/outlines/outline_tree.h"
#include "text/rendering/glyph_spans.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int32_t kWidth = 240;
constexpr int32_t kRows = 160;

// A white view buffer and the view transform that puts the text origin at (60, 80).
struct View {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kRows, kWhite);
  ScanBitmap surface;
  FixedAffine transform;
  IntRect rect{0, 0, kWidth, kRows};

  View(const CTextPlacement& p, double zoom) {
    clear_scan_bitmap(surface);
    describe_pixel_buffer(surface, pixels.data(), kWidth, kRows, kWidth * 4);
    FloatPoint at;
    p.MapPoint(p.origin, &at, p.origin);
    transform.xx = transform.yy = static_cast<int32_t>(std::lround(zoom * 65536));
    transform.tx = static_cast<int32_t>(std::lround((60 - at.x * zoom) * 65536));
    transform.ty = static_cast<int32_t>(std::lround((80 - at.y * zoom) * 65536));
  }
  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFF; }
  // Pixels of the row (or column) that are no longer white.
  int marked_in_row(int32_t y) const {
    int n = 0;
    for (int32_t x = 0; x < kWidth; ++x) n += at(x, y) != kWhite;
    return n;
  }
  int marked_in_column(int32_t x) const {
    int n = 0;
    for (int32_t y = 0; y < kRows; ++y) n += at(x, y) != kWhite;
    return n;
  }
  int marked() const {
    int n = 0;
    for (uint32_t px : pixels) n += (px & 0x00FFFFFF) != kWhite;
    return n;
  }
};

class EditingOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = new text_cruiser;
    layer->text_record = new TextRecord();
    r = layer->text_record;
    r->construct(layer, nullptr, nullptr);
    ASSERT_EQ(r->setup_failed, 0);
    p = r->placement;
  }
  void TearDown() override { delete layer; }
  void type(const std::string& text) {
    for (unsigned char ch : text) r->insert_character(ch, false);
  }
  text_cruiser* layer = nullptr;
  TextRecord* r = nullptr;
  CTextPlacement* p = nullptr;
};

TEST_F(EditingOverlay, TheHiddenCaretLeavesTheCrossAndTheFrameDrawn) {
  p->caret_visible = 0;
  View hidden(*p, 1.0);
  EXPECT_TRUE(p->DrawEditingOverlay(hidden.surface, hidden.rect, hidden.transform));
  EXPECT_EQ(p->overlay_rect.right, kWidth);
  // The cross at the origin.
  EXPECT_NE(hidden.at(60, 80), kWhite);
  EXPECT_GT(hidden.marked(), 20);  // the frame around the empty line

  p->caret_visible = 1;
  View shown(*p, 1.0);
  p->DrawEditingOverlay(shown.surface, shown.rect, shown.transform);
  // The caret of the empty text stands at the origin, across the line's box: it reaches further
  // up the origin's column than the cross does.
  EXPECT_GT(shown.marked(), hidden.marked());
  EXPECT_GT(shown.marked_in_column(60), hidden.marked_in_column(60) + 4);
}

TEST_F(EditingOverlay, TheOriginCrossSpansTheSameScreenPixelsAtEveryZoom) {
  p->caret_visible = 0;
  std::vector<int> widths;
  for (const double zoom : {1.0, 2.0, 4.0}) {
    View v(*p, zoom);
    p->DrawOriginMarker(v.surface, v.rect, v.transform);
    widths.push_back(v.marked_in_row(80));
  }
  EXPECT_GT(widths[0], 4);
  EXPECT_NEAR(widths[1], widths[0], 1);
  EXPECT_NEAR(widths[2], widths[0], 1);
}

TEST_F(EditingOverlay, ASelectionHighlightsTheGlyphsOfBothLinesButNotTheBreak) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("ab");
  r->insert_line_break(false);
  type("cd");
  p->SetSelection(1, 4);  // b, the break, c
  View v(*p, 1.0);
  p->DrawCaretOrSelection(v.surface, v.rect, v.transform);
  const auto centre_of = [&](int32_t i) {
    const FloatRect cell = p->GlyphCell(i);
    FloatPoint q;
    p->MapPoint(FloatPoint{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, &q, p->origin);
    FloatPoint o;
    p->MapPoint(p->origin, &o, p->origin);
    return std::pair<int32_t, int32_t>{60 + static_cast<int32_t>(q.x - o.x), 80 + static_cast<int32_t>(q.y - o.y)};
  };
  // White multiplied by the highlight colour: blue gone, red and green kept.
  for (const int32_t i : {1, 3}) {
    const auto [x, y] = centre_of(i);
    const uint32_t px = v.at(x, y);
    EXPECT_NEAR(static_cast<int>(px >> 16), 0xFF, 1) << i;
    EXPECT_NEAR(static_cast<int>(px >> 8 & 0xFF), 0xC0, 1) << i;
    EXPECT_EQ(px & 0xFF, 0u) << i;
  }
  for (const int32_t i : {0, 4}) {
    const auto [x, y] = centre_of(i);
    EXPECT_EQ(v.at(x, y), kWhite) << i;
  }
}

TEST_F(EditingOverlay, ABentFrameIsDrawnAlongTheCurve) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("Curved text");
  View straight(*p, 1.0);
  p->DrawFrame(straight.surface, straight.rect, straight.transform);
  r->set_curve_mode(3);
  View bent(*p, 1.0);
  p->DrawFrame(bent.surface, bent.rect, bent.transform);
  // The bent frame is drawn in the marker colour, and not as the straight frame was.
  int marker = 0, differing = 0;
  for (int32_t y = 0; y < kRows; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      marker += bent.at(x, y) != kWhite && (bent.at(x, y) & 0xFF) > (bent.at(x, y) >> 16 & 0xFF);
      differing += (bent.at(x, y) == kWhite) != (straight.at(x, y) == kWhite);
    }
  EXPECT_GT(marker, 20);
  EXPECT_GT(differing, 20);
}

TEST_F(EditingOverlay, ColoursReachEveryShapeAndTheShadowPassLeavesThemAsTheyWere) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("Ho");
  const uint32_t red = 0x00FF0000;
  p->SetColour(&red);
  p->SetOpacity(0.5f);
  for (const PlacedGlyph& g : p->glyphs)
    for (const auto& node : g.nodes) {
      EXPECT_EQ(node->fill_colour, red);
      EXPECT_FLOAT_EQ(node->fill_opacity, 0.5f);
    }
  p->shadow_color = 0x000000FF;
  p->shadow_opacity = 1.0f;
  View v(*p, 1.0);
  FloatAffine m;
  m.SetFromFixedAffine(v.transform);
  ASSERT_TRUE(p->RenderShadow(v.surface, v.rect, m, false, false));
  // The shadow is drawn in its own colour, at its offset.
  int blue = 0;
  for (const uint32_t px : v.pixels) blue += (px & 0x00FFFFFF) == 0x000000FF;
  EXPECT_GT(blue, 10);
  for (const PlacedGlyph& g : p->glyphs)
    for (const auto& node : g.nodes) {
      EXPECT_EQ(node->fill_colour, red);
      EXPECT_FLOAT_EQ(node->fill_opacity, 0.5f);
    }
  // The coverage pass lays full coverage whatever the opacity.
  std::vector<uint8_t> mask(static_cast<size_t>(kWidth) * kRows, 0);
  ScanBitmap coverage = coverage_bytes_bitmap(mask.data(), kWidth, kRows);
  ASSERT_TRUE(p->RenderCoverage(coverage, v.rect, m));
  int full = 0;
  for (const uint8_t c : mask) full += c == 255;
  EXPECT_GT(full, 10);
}

}  // namespace
