// The text object's placement and effect margins, the baseline curve, and the laid-out glyphs:
// the caret rule, typing, deleting and justification.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "QZFont.h"
#include "shapes/coverage_blurs.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/curve/DTCurveTransformation.h"
#include "text/placement/PlacementParams.h"
#include "win32_strings.h"
#include "TbxEventRecord.h"

namespace {

FloatPoint apply(const PlacementParams& p, FloatPoint q) { return p.ToAffine().Apply(q); }

TEST(PlacementParams, TheGlyphMatrixFollowsSizeSlantAngleAndFlips) {
  PlacementParams p;
  p.size = 2;
  p.slant = 0.5;
  p.origin_x = 10;
  p.origin_y = 20;
  const FloatPoint q = apply(p, {1, 1});
  EXPECT_FLOAT_EQ(q.x, 13);
  EXPECT_FLOAT_EQ(q.y, 22);

  PlacementParams flipped;
  flipped.flip_horizontal = 1;
  flipped.origin_x = 5;
  const FloatPoint f = apply(flipped, {1, 0});
  EXPECT_FLOAT_EQ(f.x, 4);
  EXPECT_FLOAT_EQ(f.y, 0);

  // A positive angle turns the text counter-clockwise on a screen whose y grows downward.
  PlacementParams turned;
  turned.size = 12;
  turned.angle = std::numbers::pi / 2;
  const FloatPoint t = apply(turned, {1, 0});
  EXPECT_NEAR(t.x, 0, 1e-5);
  EXPECT_NEAR(t.y, -12, 1e-5);
}

TEST(BlurMargins, GrowWithTheRadiusAndTheDirection) {
  EXPECT_EQ(blur_margin(0x40000), 6);
  EXPECT_EQ(blur_margin(0x8000), 1);
  EXPECT_EQ(blur_margin(0), 0);
  int16_t h = 0, v = 0;
  motion_blur_margins(8 * 65536, 0, &h, &v);
  EXPECT_EQ(h, 11);
  EXPECT_EQ(v, 1);
  motion_blur_margins(0, 0, &h, &v);
  EXPECT_EQ(h + v, 0);
}

TEST(TextCurve, ANewCurveIsTheDefaultArchAndItsRecordReadsBackWhole) {
  DTCurveTransformation curve;
  ASSERT_EQ(curve.path.segments.size(), 1u);
  EXPECT_FLOAT_EQ(curve.path.segments[0].end.x, 200);
  EXPECT_FLOAT_EQ(curve.path.segments[0].control1.y, -70);
  EXPECT_EQ(curve.RecordSize(), 40);
  // Straight text maps a point to the point plus the origin.
  curve.MoveTo({30, 40});
  FloatPoint out;
  curve.MapPoint({5, -2}, &out, {});
  EXPECT_FLOAT_EQ(out.x, 35);
  EXPECT_FLOAT_EQ(out.y, 38);
  EXPECT_FLOAT_EQ(curve.path.segments[0].end.x, 230);  // the whole curve moved

  curve.centering = 0.5f;
  EXPECT_EQ(curve.Rotate(0.25), 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(curve.RecordSize()));
  uint8_t* w = bytes.data();
  curve.WriteRecord(&w);
  EXPECT_EQ(w, bytes.data() + bytes.size());
  EXPECT_EQ(bytes[3], 1);  // the segment count, big-endian
  DTCurveTransformation back;
  const uint8_t* r = bytes.data();
  // A record cut short is refused and leaves the curve as it was.
  EXPECT_EQ(back.ReadRecord(&r, bytes.data() + bytes.size() - 1, 0), 0);
  EXPECT_EQ(r, bytes.data());
  EXPECT_EQ(back.ReadRecord(&r, bytes.data() + bytes.size(), 0), 1);
  EXPECT_EQ(r, bytes.data() + bytes.size());
  EXPECT_FLOAT_EQ(back.angle, 0.25f);
  EXPECT_FLOAT_EQ(back.centering, 0.5f);
  EXPECT_FLOAT_EQ(back.unrotated.segments[0].end.x, 200);

  // A turn by a whole circle from 0 lands on 0 again.
  DTCurveTransformation fresh;
  EXPECT_EQ(fresh.Rotate(6.2831855), 0);
}

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = new text_cruiser;
    layer->bounds = ShortRect{50, 30, 50, 30};
    layer->text_record = new TextRecord();
    r = layer->text_record;
    r->construct(layer, nullptr, nullptr);
    ASSERT_EQ(r->setup_failed, 0);
    p = r->placement;
  }
  void TearDown() override {
    plat::set_japanese_system(false);
    delete layer;
  }
  void type(const std::string& text) {
    for (unsigned char ch : text) r->insert_character(ch, false);
  }
  text_cruiser* layer = nullptr;
  TextRecord* r = nullptr;
  CTextPlacement* p = nullptr;
};

TEST_F(PlacementTest, ANewObjectHasNoBoundsTheDefaultShadowAndAnIdentityMap) {
  CTextPlacement fresh(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(fresh.bounds.IsEmpty());
  EXPECT_FLOAT_EQ(fresh.shadow_offset.x, 4);
  EXPECT_FLOAT_EQ(fresh.shadow_offset.y, 4);
  EXPECT_FLOAT_EQ(fresh.opacity, 1);
  EXPECT_FLOAT_EQ(fresh.shadow_opacity, 1);
  EXPECT_EQ(fresh.shadow_color, 0u);
  FloatPoint q;
  fresh.MapPoint({3, 4}, &q, {});
  EXPECT_FLOAT_EQ(q.x, 3);
  EXPECT_FLOAT_EQ(q.y, 4);
  // Without characters the caret and pen sit at the origin and the text is empty.
  fresh.PlaceAt({7, 9});
  EXPECT_FLOAT_EQ(fresh.caret_point.x, 7);
  EXPECT_FLOAT_EQ(fresh.pen.y, 9);
  EXPECT_EQ(fresh.GetText(), "");
}

TEST_F(PlacementTest, OriginMovesCarryCachedMasksOnlyByWholePixels) {
  p->SetSoftBlur(36);
  p->SetShadowSoftBlur(36);
  p->text_mask_rect = IntRect{0, 0, 10, 10};
  p->shadow_mask_rect = IntRect{0, 0, 10, 10};
  p->SetOrigin({3, -2});
  EXPECT_EQ(p->text_mask_rect.left, 3);
  EXPECT_EQ(p->shadow_mask_rect.top, -2);
  p->SetOrigin({3.5f, -2});
  EXPECT_EQ(p->text_mask_rect.left, 3);  // a fractional move leaves the masks to be rebuilt
  EXPECT_FLOAT_EQ(static_cast<float>(p->params.origin_x), 3.5f);
}

TEST_F(PlacementTest, EffectMarginsGrowForTheBlurAndMoveTheShadow) {
  FloatRect r1{0, 0, 10, 10};
  p->AddEffectMargin(&r1, true);
  EXPECT_FLOAT_EQ(r1.left, 4);
  EXPECT_FLOAT_EQ(r1.right, 14);
  FloatRect empty;
  p->AddEffectMargin(&empty, true);
  EXPECT_TRUE(empty.IsEmpty());
  p->SetSoftBlur(10);  // L = 10: floor(12.5) + 1 pixels on every side
  FloatRect r2{0, 0, 10, 10};
  p->AddEffectMargin(&r2, false);
  EXPECT_FLOAT_EQ(r2.left, -13);
  EXPECT_FLOAT_EQ(r2.bottom, 23);
}

TEST_F(PlacementTest, TheCaretFollowsTheLastGlyphWithTheTracking) {
  p->glyphs.clear();
  p->glyphs.emplace_back(p);
  p->glyphs[0].code = 'A';
  p->glyphs[0].origin_x = 100;
  p->glyphs[0].advance_vector[0] = 20 * 65536;
  p->tracking = 0.1f;
  p->SetCaret(1);
  EXPECT_NEAR(p->caret_point.x, 123.6f, 1e-4);
  EXPECT_FLOAT_EQ(p->pen.x, p->caret_point.x);
  // After a trailing line break the caret starts the next line.
  p->glyphs.emplace_back(p);
  p->glyphs[1].code = kLineBreak;
  p->line_start = FloatPoint{p->origin.x, p->origin.y + 36};
  p->SetCaret(2);
  EXPECT_FLOAT_EQ(p->caret_point.x, p->origin.x);
  EXPECT_FLOAT_EQ(p->caret_point.y, p->origin.y + 36);
}

TEST_F(PlacementTest, TypedGlyphsFollowOneAnotherWithAdvanceTrackingAndKerning) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  r->set_tracking(0.25f);
  type("AV");
  ASSERT_EQ(p->character_count(), 2);
  const PlacedGlyph& a = p->glyphs[0];
  const PlacedGlyph& v = p->glyphs[1];
  const int32_t units = r->font->UnitsPerEm();
  const float kerning = static_cast<float>(TQZFont::FindKerning(r->font, 'A', 'V')) / static_cast<float>(units);
  EXPECT_NEAR(v.origin_x, a.origin_x + a.Advance() + 0.25f * 36 + kerning * 36, 1e-3);
  EXPECT_FALSE(a.nodes.empty());
  // The first glyph starts at the origin: no kerning before it.
  EXPECT_FLOAT_EQ(a.origin_x, p->origin.x);
  // A line break starts a line one line height down at the origin's x.
  r->insert_line_break(false);
  type("V");
  EXPECT_FLOAT_EQ(p->glyphs[3].origin_x, p->origin.x);
  EXPECT_FLOAT_EQ(p->glyphs[3].origin_y, p->origin.y + 36);
  // Backspace after the line's only glyph and then the break goes back to the first line.
  EXPECT_TRUE(r->delete_backward(false));
  EXPECT_TRUE(r->delete_backward(false));
  EXPECT_STREQ(r->laid_out_text, "AV");
  r->insert_line_break(false);
  type("V");
  EXPECT_FLOAT_EQ(p->glyphs[3].origin_y, p->origin.y + 36);
}

TEST_F(PlacementTest, BackspaceAtTheStartChangesNothing) {
  type("ab");
  r->set_caret(0);
  EXPECT_TRUE(r->delete_backward(false));
  EXPECT_STREQ(r->laid_out_text, "ab");
  r->set_caret(1);
  EXPECT_TRUE(r->delete_backward(false));
  EXPECT_STREQ(r->laid_out_text, "b");
  EXPECT_EQ(p->selection_start, 0);
}

TEST_F(PlacementTest, JustifiedLinesPutTheirEndOrMiddleOnTheOrigin) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("Wide line");
  r->insert_line_break(false);
  type("ab");
  auto line_end = [&](int32_t last) {
    const PlacedGlyph& g = p->glyphs[static_cast<size_t>(last)];
    return g.origin_x + g.Advance();
  };
  EXPECT_FLOAT_EQ(p->glyphs[0].origin_x, p->origin.x);  // left: as laid out
  r->set_justification(2);
  EXPECT_NEAR(line_end(8), p->origin.x, 1e-3);
  EXPECT_NEAR(line_end(11), p->origin.x, 1e-3);
  r->set_justification(1);
  EXPECT_NEAR((p->glyphs[0].origin_x + line_end(8)) / 2, p->origin.x, 1e-3);
  EXPECT_NEAR((p->glyphs[10].origin_x + line_end(11)) / 2, p->origin.x, 1e-3);
  // The line break moves with its line.
  EXPECT_NEAR(p->glyphs[9].origin_x, line_end(8), 1e-3);
}

TEST_F(PlacementTest, ArrowsCollapseASelectionBeforeTheyMoveTheCaret) {
  type("abcdefgh");
  r->set_selection(3, 7);
  p->MoveCaretByArrow(28);
  EXPECT_EQ(p->selection_start, 3);
  EXPECT_EQ(p->selection_end, 3);
  p->MoveCaretByArrow(28);
  EXPECT_EQ(p->selection_start, 2);
  r->set_caret(8);
  p->caret_visible = 0;
  p->MoveCaretByArrow(29);
  EXPECT_EQ(p->selection_start, 8);
  EXPECT_EQ(p->caret_visible, 1);  // shown at once all the same
  EXPECT_EQ(p->MoveCaretByArrow(30), 30);
}

// The document point where the insertion index i stands.
FloatPoint place_of(const CTextPlacement& p, int32_t i) {
  const FloatPoint at = i < p.character_count() ? p.glyphs[static_cast<size_t>(i)].Origin() : p.caret_point;
  FloatPoint q;
  p.MapPoint(at, &q, p.origin);
  return q;
}

TEST_F(PlacementTest, ClicksPlaceTheCaretAndDoubleClicksSelectWords) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("ab cd");
  TextPointerEvent click;
  click.point = place_of(*p, 1);
  EXPECT_EQ(p->TrackMouse(click), 1);
  EXPECT_EQ(p->selection_start, 1);
  EXPECT_EQ(p->selection_end, 1);
  click.point = place_of(*p, 2);
  p->TrackMouse(click);  // a single click
  p->TrackMouse(click);  // the second one: the word before the blank
  EXPECT_EQ(p->selection_start, 0);
  EXPECT_EQ(p->selection_end, 2);
  p->TrackMouse(click);  // a third click starts afresh
  EXPECT_EQ(p->selection_start, p->selection_end);
  click.point = place_of(*p, 3);
  p->TrackMouse(click);
  p->TrackMouse(click);
  EXPECT_EQ(p->selection_start, 3);
  EXPECT_EQ(p->selection_end, 5);
  // Far outside the frame nothing happens.
  click.point = FloatPoint{place_of(*p, 0).x - 500, place_of(*p, 0).y};
  EXPECT_EQ(p->TrackMouse(click), 0);
  EXPECT_EQ(p->selection_end, 5);
}

TEST_F(PlacementTest, ShiftClicksMoveTheNearerEndOfTheSelection) {
  if (!r->font) GTEST_SKIP() << "no font installed";
  type("abcdefghijkl");
  struct Case {
    int32_t at, start, end;
  };
  for (const Case& k : {Case{4, 4, 10}, Case{8, 2, 8}, Case{6, 6, 10}}) {
    r->set_selection(2, 10);
    TextPointerEvent click;
    click.point = place_of(*p, k.at);
    click.modifiers = kTbxShiftKey;
    p->TrackMouse(click);
    EXPECT_EQ(p->selection_start, k.start) << k.at;
    EXPECT_EQ(p->selection_end, k.end) << k.at;
  }
}

TEST_F(PlacementTest, TheFrameIsALineHighWithoutTextAndTakesInATrailingEmptyLine) {
  const float h = 36;
  FloatRect f = p->LayoutFrame();
  float ux = 0, uy = 0;
  p->ScreenPixelSize(&ux, &uy);
  EXPECT_NEAR(f.top, p->origin.y - 0.75f * h - 3 * uy, 1e-3);
  EXPECT_NEAR(f.bottom, p->origin.y + 0.25f * h + 3 * uy, 1e-3);
  EXPECT_LE(f.left, p->origin.x - 3 * ux + 1e-3);
  // An empty text is hit near its origin.
  FloatPoint at;
  p->MapPoint(p->origin, &at, p->origin);
  EXPECT_TRUE(p->HitTest(at));
  type("a");
  r->insert_line_break(false);
  f = p->LayoutFrame();
  EXPECT_NEAR(f.bottom, p->origin.y + h + 0.25f * h + 3 * uy, 1e-3);
}

TEST_F(PlacementTest, TheTextIsWrittenBackInTheSystemCodePage) {
  r->insert_character(0x8A9F, false);
  EXPECT_EQ(p->GetText(), std::string("\x9F"));
  plat::set_japanese_system(true);
  EXPECT_EQ(p->GetText(), std::string("\x8A\x9F"));
}

}  // namespace
