// The core font's walk of a glyph into the text engine's contour records: straight and curved
// segments as cubics, the closing of a contour, the growth of its record buffer and the filing
// of contours into outer contours and holes.
#include <gtest/gtest.h>

#include "text/outlines/text_outline_callbacks.h"

namespace {

// Contours given in placement units (the matrix is the identity), as a font walks them.
struct Walk {
  OutlineList list;
  TextOutlineState state;
  Walk() {
    set_outline_matrix(FloatAffine{});
    state.Begin(&list);
  }
  int32_t MoveTo(FloatPoint p) { return text_outline_move_to({p.x, p.y}, 0, &state); }
  int32_t LineTo(FloatPoint p) { return text_outline_line_to({p.x, p.y}, &state); }
  int32_t QuadraticTo(FloatPoint q, FloatPoint e) { return text_outline_quadratic_to({q.x, q.y}, {e.x, e.y}, &state); }
  int32_t Close() { return text_outline_close(&state); }
  // A square from (l, t) to (r, b), clockwise on screen when cw, else the other way.
  void Square(float l, float t, float r, float b, bool cw) {
    MoveTo({l, t});
    if (cw) {
      LineTo({r, t});
      LineTo({r, b});
      LineTo({l, b});
    } else {
      LineTo({l, b});
      LineTo({r, b});
      LineTo({r, t});
    }
    Close();
  }
};

void expect_point(FloatPoint p, float x, float y) {
  EXPECT_FLOAT_EQ(p.x, x);
  EXPECT_FLOAT_EQ(p.y, y);
}

TEST(TextOutlineCallbacks, ATriangleKeepsThreeStraightCubicsAndAClosingCopy) {
  for (const bool back_to_start : {true, false}) {
    Walk w;
    EXPECT_EQ(w.MoveTo({0, 0}), 0);
    w.LineTo({3, 0});
    w.LineTo({3, 3});
    if (back_to_start) w.LineTo({0, 0});  // the duplicate of the start goes
    EXPECT_EQ(w.Close(), 0);
    ASSERT_EQ(w.list.size(), 1u);
    const OutlineNode& n = *w.list[0];
    ASSERT_EQ(n.record_count(), 3) << back_to_start;
    EXPECT_EQ(n.flags & kOutlineOpen, 0u);
    EXPECT_EQ(n.closed, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(n.records[static_cast<size_t>(i)].kind & kOutlineSegmentMask, kOutlineSegment);
    // A line stores its controls at a third and two thirds of the way.
    expect_point(n.records[0].control1, 1, 0);
    expect_point(n.records[0].control2, 2, 0);
    if (back_to_start) {
      expect_point(n.records[2].control1, 2, 2);
      expect_point(n.records[2].control2, 1, 1);
    } else {
      // The closing segment: the first control on its own anchor, the second on the start.
      expect_point(n.records[2].control1, 3, 3);
      expect_point(n.records[2].control2, 0, 0);
    }
    expect_point(n.records[3].anchor, 0, 0);  // the uncounted copy of the first record
    EXPECT_FLOAT_EQ(n.bounds.right, 3.0f);
  }
}

TEST(TextOutlineCallbacks, PointsAreMappedAndQuadraticsBecomeTheirCubics) {
  Walk w;
  // Font units: 36 layout units per 1000, y turned downward, pen at (10, 20).
  set_outline_matrix(FloatAffine{0.036f, 0, 0, -0.036f, 10, 20});
  w.MoveTo({0, 0});
  w.QuadraticTo({500, 1000}, {1000, 0});
  w.Close();
  ASSERT_EQ(w.list.size(), 1u);
  const OutlineNode& n = *w.list[0];
  // C1 = P0 + 2/3 (Q - P0), C2 = E + 2/3 (Q - E), mapped.
  expect_point(n.records[0].anchor, 10, 20);
  EXPECT_NEAR(n.records[0].control1.x, 10 + 0.036f * 333.333f, 1e-3);
  EXPECT_NEAR(n.records[0].control1.y, 20 - 0.036f * 666.667f, 1e-3);
  EXPECT_NEAR(n.records[0].control2.x, 10 + 0.036f * 666.667f, 1e-3);
  EXPECT_NEAR(n.records[0].control2.y, 20 - 0.036f * 666.667f, 1e-3);
  expect_point(n.records[1].anchor, 46, 20);
}

TEST(TextOutlineCallbacks, TheRecordBufferGrowsByThirtyAndIsTrimmedAtTheClose) {
  Walk w;
  w.MoveTo({0, 0});
  for (int i = 1; i < 30; ++i) w.LineTo({static_cast<float>(i), static_cast<float>(i * i)});
  EXPECT_EQ(w.state.record_capacity, 30);
  w.LineTo({-1, 900});  // the 31st record
  EXPECT_EQ(w.state.record_capacity, 60);
  EXPECT_GE(w.state.current_node->records.capacity(), 60u);
  w.Close();
  ASSERT_EQ(w.list.size(), 1u);
  EXPECT_EQ(w.list[0]->record_count(), 31);
  EXPECT_EQ(w.list[0]->records.size(), 32u);
  // A close with nothing open changes nothing.
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(w.list.size(), 1u);
}

// A ring gives one top-level node with one hole whichever contour comes first; two separate
// contours of one orientation stay side by side. Outer contours end in orientation 0, holes 1.
TEST(TextOutlineCallbacks, ContoursAreFiledIntoTheContourThatHoldsThem) {
  for (const bool outer_first : {true, false}) {
    Walk w;
    if (outer_first) w.Square(0, 0, 10, 10, true);
    w.Square(3, 3, 7, 7, false);
    if (!outer_first) w.Square(0, 0, 10, 10, true);
    ASSERT_EQ(w.list.size(), 1u) << outer_first;
    ASSERT_EQ(w.list[0]->children.size(), 1u);
    EXPECT_EQ(contour_orientation(*w.list[0]), 0);
    EXPECT_EQ(contour_orientation(*w.list[0]->children[0]), 1);
    EXPECT_TRUE(point_in_outline(*w.list[0], {1, 1}));
    EXPECT_FALSE(point_in_outline(*w.list[0], {5, 5}));  // in the hole
    EXPECT_FALSE(point_in_outline(*w.list[0], {11, 5}));
  }
  Walk apart;
  apart.Square(0, 0, 2, 2, true);
  apart.Square(0, 5, 2, 20, true);
  ASSERT_EQ(apart.list.size(), 2u);
  EXPECT_TRUE(apart.list[0]->children.empty());
  EXPECT_TRUE(apart.list[1]->children.empty());
}

TEST(TextOutlineCallbacks, AContourLeftOpenWhenTheWalkEndsIsNotPartOfTheGlyph) {
  Walk w;
  w.Square(0, 0, 4, 4, true);
  w.MoveTo({10, 10});
  w.LineTo({12, 10});
  EXPECT_EQ(w.list.size(), 1u);
  // The next glyph's walk starts clean.
  w.state.Begin(&w.list);
  EXPECT_EQ(w.state.current_node, nullptr);
  EXPECT_EQ(w.state.list_end_marker, w.list.back().get());
}

}  // namespace
