// The baseline curve: its handles and their hit test, editing by handle, adding and deleting
// anchors, the flattened polyline and the mapping of text-space points onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "text/curve/DTCurveTransformation.h"
#include "text/curve/DTEditHandle.h"
#include "text/curve/DTFlattenedCurve.h"

namespace {

ShortPoint at(int h, int v) { return ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }

float distance(FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The nearest distance from q to the flattened polyline.
float off_curve(const DTFlattenedCurve& f, FloatPoint q) {
  float best = 1e30f;
  for (size_t i = 0; i + 1 < f.points.size(); ++i) {
    const FloatPoint a = f.points[i], b = f.points[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    best = std::fmin(best, distance(q, FloatPoint{a.x + t * dx, a.y + t * dy}));
  }
  return best;
}

// Every point of the unrotated copy is the placed point turned by the angle about the origins.
void expect_in_step(const DTCurveTransformation& c) {
  ASSERT_EQ(c.path.segments.size(), c.unrotated.segments.size());
  const float co = std::cos(c.angle), si = std::sin(c.angle);
  for (size_t k = 0; k < c.path.segments.size(); ++k) {
    const CurveSegment& p = c.path.segments[k];
    const CurveSegment& q = c.unrotated.segments[k];
    EXPECT_EQ(p.anchor_type, q.anchor_type);
    const FloatPoint pp[] = {p.control1, p.control2, p.end}, qq[] = {q.control1, q.control2, q.end};
    for (int i = 0; i < 3; ++i) {
      const float dx = pp[i].x - c.path.origin.x, dy = pp[i].y - c.path.origin.y;
      EXPECT_NEAR(qq[i].x, c.unrotated.origin.x + co * dx - si * dy, 1e-3) << k << "/" << i;
      EXPECT_NEAR(qq[i].y, c.unrotated.origin.y + si * dx + co * dy, 1e-3) << k << "/" << i;
    }
  }
}

class Handles : public DTEditHandle {
 public:
  int32_t MoveHandle(int32_t, ShortPoint, uint8_t, uint8_t) override { return 1; }
};

TEST(EditHandles, TheHitSquareIsTheRadiusTimesTheScaleAndLaterHandlesLieOnTop) {
  Handles h;
  EXPECT_EQ(h.FindHandle(at(0, 0)), -1);
  h.AddHandle(7, at(100, 100), 0);
  struct Case { int h, v; int32_t key; } cases[] = {
      {90, 90, 7}, {110, 110, 7}, {111, 100, -1}, {100, 89, -1}};
  for (const Case& c : cases) EXPECT_EQ(h.FindHandle(at(c.h, c.v)), c.key) << c.h << "," << c.v;
  h.scale = 0.05f;  // truncates to 0, which still hits one unit around
  EXPECT_EQ(h.FindHandle(at(101, 101)), 7);
  EXPECT_EQ(h.FindHandle(at(102, 100)), -1);
  h.scale = 1;
  h.AddHandle(9, at(100, 100), 0);
  EXPECT_EQ(h.FindHandle(at(100, 100)), 9);
  h.RemoveHandle(9);
  EXPECT_EQ(h.FindHandle(at(100, 100)), 7);
  h.RemoveHandle(42);
  EXPECT_EQ(h.handles.size(), 1u);
}

TEST(TextCurve, TheDefaultArchFlattensFromLengthOneWithItsEndHandles) {
  DTCurveTransformation c;
  ASSERT_EQ(c.handles.size(), 2u);
  EXPECT_EQ(c.handles[0].key, 0);
  EXPECT_EQ(c.handles[1].key, 1);
  EXPECT_EQ(c.handles[1].position.h, 200);
  EXPECT_EQ(c.handles[1].position.v, 0);
  ASSERT_TRUE(c.flattening);
  const DTFlattenedCurve& f = *c.flattening;
  ASSERT_GT(f.Count(), 4);
  EXPECT_EQ(f.lengths.front(), 1.0f);
  float sum = 1;
  float top = 0;
  for (int i = 1; i < f.Count(); ++i) {
    sum += distance(f.points[i - 1], f.points[i]);
    top = std::fmin(top, f.points[i].y);
    EXPECT_NEAR(std::hypot(f.directions[i].x, f.directions[i].y), 1.0, 1e-4);
  }
  EXPECT_NEAR(f.lengths.back(), sum, 1e-3);
  EXPECT_NEAR(top, -52.5, 0.5);
  EXPECT_EQ(c.path.segments[0].last_flattened_index, f.Count() - 1);
  EXPECT_FLOAT_EQ(f.points.back().x, 200);

  CurvePath straight;
  straight.segments.push_back(CurveSegment{{10, 0}, {20, 0}, {30, 0}, 0, 0});
  const DTFlattenedCurve line(straight, 0.5f);
  ASSERT_EQ(line.Count(), 2);
  EXPECT_FLOAT_EQ(line.lengths[1], 31);
  EXPECT_FLOAT_EQ(line.directions[0].x, 1);
}

TEST(TextCurve, TextPointsFollowTheCurveInEachMode) {
  DTCurveTransformation c;
  c.MoveTo({50, 60});
  FloatPoint out;
  // Straight text: the point plus the origin.
  c.MapPoint({5, -2}, &out, {});
  EXPECT_FLOAT_EQ(out.x, 55);
  EXPECT_FLOAT_EQ(out.y, 58);

  c.SetCurveMode(3);
  c.SetCentering(0.5f);
  const DTFlattenedCurve& f = *c.flattening;
  c.MapPoint({0, 0}, &out, {});
  // Half the last length lands on the top of the symmetric arch.
  EXPECT_NEAR(out.x, 150, 1.0);
  EXPECT_NEAR(out.y, 60 - 52.5, 0.1);
  // Bending: an offset in y runs along the normal, here straight down at the top.
  FloatPoint below;
  c.MapPoint({0, 10}, &below, {});
  EXPECT_NEAR(below.x, out.x, 0.2);
  EXPECT_NEAR(below.y, out.y + 10, 0.05);

  // Beyond the end the curve goes on straight along its end direction.
  c.SetCentering(0);
  const float total = f.lengths.back();
  const FloatPoint end = f.points.back(), dir = f.directions.back();
  c.MapPoint({total + 20, 0}, &out, {});
  EXPECT_NEAR(out.x, end.x + 20 * dir.x, 1e-3);
  EXPECT_NEAR(out.y, end.y + 20 * dir.y, 1e-3);

  // Upright glyphs keep the fixed vertical whatever the tangent.
  c.SetCurveMode(1);
  FloatPoint base, up;
  c.MapPoint({30, 0}, &base, {});
  c.MapPoint({30, 10}, &up, {});
  EXPECT_NEAR(up.x, base.x, 1e-4);
  EXPECT_NEAR(up.y, base.y + 10, 1e-4);

  // Rigid glyphs: the reference point maps as in the bending modes, the rest keeps its distance.
  const FloatPoint r{40, 3};
  c.SetCurveMode(3);
  FloatPoint bent;
  c.MapPoint(r, &bent, r);
  c.SetCurveMode(2);
  FloatPoint rigid, other;
  c.MapPoint(r, &rigid, r);
  EXPECT_NEAR(rigid.x, bent.x, 1e-4);
  EXPECT_NEAR(rigid.y, bent.y, 1e-4);
  c.MapPoint({r.x + 6, r.y + 8}, &other, r);
  EXPECT_NEAR(distance(rigid, other), 10, 0.05);
}

// A curve of two segments whose middle anchor (1, at (100, 0)) has its controls either side.
DTCurveTransformation two_segments(int32_t middle_type) {
  DTCurveTransformation c;
  c.DeleteAnchor(1);
  c.path.origin = c.unrotated.origin = {0, 0};
  c.InsertAnchorAt(at(100, 0));
  c.InsertAnchorAt(at(200, 0));
  c.path.segments[0] = c.unrotated.segments[0] = CurveSegment{{30, 0}, {70, 0}, {100, 0}, 0, middle_type};
  c.path.segments[1] = c.unrotated.segments[1] = CurveSegment{{120, 0}, {170, 0}, {200, 0}, 0, 1};
  c.SelectAnchor(1);
  return c;
}

TEST(TextCurve, DraggingHandlesReshapesTheCurveAndTurnsSmoothControlsTogether) {
  {
    DTCurveTransformation c = two_segments(1);
    ASSERT_EQ(c.handles.size(), 5u);  // three anchors, two controls
    EXPECT_EQ(c.DragHandle(3, at(100, -30), 0, 0), 1);  // incoming control straight up
    EXPECT_FLOAT_EQ(c.path.segments[0].control2.y, -30);
    EXPECT_NEAR(c.path.segments[1].control1.x, 100, 1e-4);  // swung opposite, length 20 kept
    EXPECT_NEAR(c.path.segments[1].control1.y, 20, 1e-4);
    c.DragHandle(4, at(110, 40), 1, 0);  // mirrored exactly
    EXPECT_FLOAT_EQ(c.path.segments[0].control2.x, 90);
    EXPECT_FLOAT_EQ(c.path.segments[0].control2.y, -40);
    expect_in_step(c);
  }
  {
    DTCurveTransformation c = two_segments(0);
    c.DragHandle(3, at(100, -30), 0, 0);
    EXPECT_FLOAT_EQ(c.path.segments[1].control1.x, 120);  // a corner's opposite stays
    c.DragHandle(3, at(100, -30), 0, 1);  // the toggle makes a type-0 anchor smooth
    EXPECT_EQ(c.path.segments[0].anchor_type, 1);
    EXPECT_EQ(c.unrotated.segments[0].anchor_type, 1);
    EXPECT_NEAR(c.path.segments[1].control1.y, 20, 1e-4);
  }
  {
    DTCurveTransformation c = two_segments(1);
    c.Rotate(0.5);
    const CurveSegment before0 = c.path.segments[0], before1 = c.path.segments[1];
    const ShortPoint a = c.handles[1].position;
    const FloatPoint target{static_cast<float>(a.h - 5), static_cast<float>(a.v + 7)};
    c.DragHandle(1, ShortPoint{static_cast<int16_t>(a.v + 7), static_cast<int16_t>(a.h - 5)}, 0, 0);
    const float dx = target.x - before0.end.x, dy = target.y - before0.end.y;
    EXPECT_NEAR(c.path.segments[0].control2.x - before0.control2.x, dx, 1e-3);
    EXPECT_NEAR(c.path.segments[1].control1.y - before1.control1.y, dy, 1e-3);
    EXPECT_FLOAT_EQ(c.path.segments[0].end.x, target.x);
    expect_in_step(c);
  }
  {
    // With the whole-curve flag the origin's handle carries everything along.
    DTCurveTransformation c;
    c.whole_curve = 1;
    c.DragHandle(0, at(10, 20), 0, 0);
    EXPECT_FLOAT_EQ(c.path.segments[0].end.x, 210);
    EXPECT_FLOAT_EQ(c.flattening->points.back().y, 20);
    EXPECT_EQ(c.handles[1].position.h, 210);
  }
}

TEST(TextCurve, AddingAnAnchorSplitsTheCurveNearItOrExtendsTheEnd) {
  DTCurveTransformation c;
  c.Rotate(0.3);
  EXPECT_EQ(c.InsertAnchorAt(at(2, 1)), -1);  // on the origin's handle
  const DTFlattenedCurve before = *c.flattening;
  const FloatPoint on = before.points[static_cast<size_t>(before.Count() / 3)];
  const int32_t split = c.InsertAnchorAt(at(static_cast<int>(on.x), static_cast<int>(on.y)));
  EXPECT_EQ(split, 1);
  ASSERT_EQ(c.path.segments.size(), 2u);
  EXPECT_EQ(c.path.segments[0].anchor_type, 1);
  // The split curve keeps its shape.
  for (const FloatPoint& q : c.flattening->points) EXPECT_LT(off_curve(before, q), 1.0f);
  expect_in_step(c);

  const FloatPoint end = c.path.segments.back().end;
  EXPECT_EQ(c.InsertAnchorAt(at(static_cast<int>(end.x) + 60, static_cast<int>(end.y) + 60)), 3);
  ASSERT_EQ(c.path.segments.size(), 3u);
  const CurveSegment& added = c.path.segments[2];
  EXPECT_EQ(added.anchor_type, 1);
  // Its first control reflects the previous incoming control through the old end.
  EXPECT_NEAR(added.control1.x, 2 * end.x - c.path.segments[1].control2.x, 1e-3);
  expect_in_step(c);
}

TEST(TextCurve, DeletingAnchorsJoinsOrShortensTheCurve) {
  {
    DTCurveTransformation c = two_segments(0);
    EXPECT_EQ(c.DeleteAnchor(3), 0);
    EXPECT_EQ(c.DeleteAnchor(0), 1);
    EXPECT_FLOAT_EQ(c.GetOrigin().x, 100);
    EXPECT_FLOAT_EQ(c.unrotated.origin.x, 100);
    EXPECT_EQ(c.path.segments.size(), 1u);
  }
  {
    DTCurveTransformation c = two_segments(0);
    EXPECT_EQ(c.DeleteAnchor(1), 1);  // the selected middle anchor
    EXPECT_EQ(c.selected_anchor, -1);
    ASSERT_EQ(c.path.segments.size(), 1u);
    EXPECT_FLOAT_EQ(c.path.segments[0].control1.x, 30);
    EXPECT_FLOAT_EQ(c.path.segments[0].control2.x, 170);
    EXPECT_EQ(c.handles.size(), 2u);
  }
  {
    DTCurveTransformation c = two_segments(0);
    EXPECT_EQ(c.DeleteAnchor(2), 1);
    ASSERT_EQ(c.path.segments.size(), 1u);
    EXPECT_EQ(c.path.segments[0].anchor_type, 1);
    EXPECT_EQ(c.unrotated.segments[0].anchor_type, 1);
    EXPECT_EQ(c.DeleteAnchor(1), 1);
    EXPECT_TRUE(c.path.segments.empty());
    EXPECT_EQ(c.flattening->Count(), 1);
    c.SetCurveMode(3);
    FloatPoint out;
    c.MapPoint({4, 5}, &out, {});
    EXPECT_FLOAT_EQ(out.x, 4);
    EXPECT_FLOAT_EQ(out.y, 5);
    EXPECT_EQ(c.DeleteAnchor(0), 0);
  }
}

TEST(TextCurve, SelectingAnAnchorShowsOnlyTheControlsItHas) {
  DTCurveTransformation c = two_segments(0);
  EXPECT_EQ(c.SelectAnchor(1), 0);
  EXPECT_EQ(c.SelectAnchor(3), 0);
  EXPECT_EQ(c.SelectAnchor(0), 1);
  ASSERT_EQ(c.handles.size(), 4u);
  EXPECT_EQ(c.handles.back().key, 4);
  EXPECT_EQ(c.handles.back().position.h, 30);
  EXPECT_EQ(c.SelectAnchor(2), 1);
  ASSERT_EQ(c.handles.size(), 4u);
  EXPECT_EQ(c.handles.back().key, 3);
  EXPECT_EQ(c.SelectAnchor(-1), 1);
  EXPECT_EQ(c.handles.size(), 3u);
  // A copy has its own flattening.
  const DTCurveTransformation copy = c;
  c.MoveTo({500, 500});
  EXPECT_FLOAT_EQ(copy.flattening->points.front().x, 0);
}

}  // namespace

namespace {

TEST(CurveDisplay, BoundsAndDrawingShowOnlyTheHandlesTheSelectionHas) {
  DTCurveTransformation c;
  FloatRect r;
  c.GetDisplayBounds(&r, 1);
  EXPECT_TRUE(r.IsEmpty());  // straight text shows no curve
  c.SetCurveMode(1);
  c.GetDisplayBounds(&r, 1);
  EXPECT_FLOAT_EQ(r.left, -2);
  EXPECT_FLOAT_EQ(r.right, 202);
  EXPECT_FLOAT_EQ(r.bottom, 2);
  EXPECT_NEAR(r.top, -53.5, 0.1);  // one unit beyond the flattened arch

  c.MoveTo({10, 70});
  const IntRect area{0, 0, 240, 100};
  const auto drawn = [&](int32_t selected) {
    c.SelectAnchor(selected);
    std::vector<uint32_t> pixels(240 * 100, 0x00FFFFFF);
    EXPECT_EQ(c.Draw(area, pixels.data(), FloatAffine{}), 1);
    return pixels;
  };
  // Any blending toward the blue marks a pixel.
  const auto is_blue = [](uint32_t p) { return (p & 0x00FFFFFF) != 0x00FFFFFF && (p & 0xFF) == 0xFF; };
  const auto px = [](const std::vector<uint32_t>& v, int x, int y) { return v[static_cast<size_t>(y * 240 + x)]; };
  // (80, 0) is anchor 0's outgoing control, (140, 0) anchor 1's incoming one.
  {
    const std::vector<uint32_t> v = drawn(-1);
    EXPECT_TRUE(is_blue(px(v, 10, 70)));   // the origin's square
    EXPECT_TRUE(is_blue(px(v, 210, 70)));  // the end anchor's square
    EXPECT_TRUE(is_blue(px(v, 110, 17)) || is_blue(px(v, 110, 18)));  // the line over the top
    EXPECT_FALSE(is_blue(px(v, 110, 40)));
    EXPECT_FALSE(is_blue(px(v, 80, 0)));
    EXPECT_FALSE(is_blue(px(v, 140, 0)));
  }
  {
    // Anchor 0 selected: its outgoing control and the line to it, nothing at the end's.
    const std::vector<uint32_t> v = drawn(0);
    EXPECT_TRUE(is_blue(px(v, 80, 0)));
    EXPECT_FALSE(is_blue(px(v, 140, 0)));
    EXPECT_TRUE(is_blue(px(v, 45, 35)));
    EXPECT_FALSE(is_blue(px(v, 175, 35)));
  }
  {
    const std::vector<uint32_t> v = drawn(1);
    EXPECT_TRUE(is_blue(px(v, 140, 0)));
    EXPECT_FALSE(is_blue(px(v, 80, 0)));
    EXPECT_TRUE(is_blue(px(v, 175, 35)));
    EXPECT_FALSE(is_blue(px(v, 45, 35)));
  }
}

}  // namespace
