/*
 * Checks the layout arithmetic of framework objects: flows, rings, anchoring, docking, weighted
 * shares and fitting to content. Each test builds a small tree of scripted objects, runs one
 * layout call and compares the resulting positions and sizes with numbers worked out by hand.
 * Those numbers rest on the insets and spacings that the first test pins down for the fixture's
 * screen, so a change there shifts the rest.
 */
#include <gtest/gtest.h>

#include "object_fixture.h"

namespace {

using namespace fwtest;
using namespace Vantyr::Brisal::Framework;

std::vector<int32_t> box_of(const ObjectRect& r) { return {r.x, r.y, r.width, r.height}; }

// The fixture owns one tree at a time through owned_. A further call to parent() deletes the
// parent made before, so a test must be done with one before it asks for the next.
class Layout : public ScreenFixture {
 protected:
  // A parent with a scripted client area.
  TestObject* parent(int32_t w, int32_t h, int32_t flow = kFlowNone) {
    auto* p = new TestObject(nullptr, "p");
    owned_.reset(p);
    p->scripted_client = true;
    p->client = ObjectRect{0, 0, w, h};
    p->width = w;
    p->height = h;
    p->flow = flow;
    return p;
  }
  TestObject* child(TestObject* p, int32_t w, int32_t h) {
    auto* c = new TestObject(p);
    c->width = w;
    c->height = h;
    return c;
  }
  static std::vector<int32_t> pos(Object* o) { return {o->x, o->y}; }
  static std::vector<int32_t> box(Object* o) { return {o->x, o->y, o->width, o->height}; }

  std::unique_ptr<TestObject> owned_;
};

TEST_F(Layout, MarginsAndSpacingsAreFractionsOfTheWorkAreasHeight) {
  Object o(nullptr);
  EXPECT_EQ(o.GetHorizontalInset(), 7);
  EXPECT_EQ(o.GetVerticalInset(), 18);
  EXPECT_EQ(o.GetHorizontalSpacing(), 19);
  EXPECT_EQ(o.GetVerticalSpacing(), 3);
  o.offsetX = 5;
  // An explicit offset takes the place of the computed inset.
  EXPECT_EQ(o.GetHorizontalInset(), 5);
  // Read afresh at every use.
  get_screen_geometry().monitors = {ShortRect{0, 0, 500, 800}};
  EXPECT_EQ(o.GetHorizontalSpacing(), 9);
}

// Each child starts after the width of the one before and a spacing of 19: 7, then 7 + 10 + 19 =
// 36, then 36 + 20 + 19 = 75. Hidden and anchored children take neither a place nor a gap and keep
// their own position. Down, a child is centred: (100 - 20) / 2 = 40.
TEST_F(Layout, ARowPlacesItsFlowingChildrenOneAfterAnotherCentredInItsHeight) {
  TestObject* p = parent(400, 100, kFlowLeftToRight);
  Object* a = child(p, 10, 20);
  Object* hidden = child(p, 50, 50);
  hidden->Hide();
  Object* b = child(p, 20, 30);
  Object* anchored = child(p, 5, 5);
  anchored->anchor = kAnchorRight;
  anchored->x = 1;
  Object* c = child(p, 30, 40);
  p->LayoutChildren();
  EXPECT_EQ(pos(a), (std::vector<int32_t>{7, 40}));
  EXPECT_EQ(pos(b), (std::vector<int32_t>{7 + 10 + 19, 35}));
  EXPECT_EQ(pos(c), (std::vector<int32_t>{7 + 30 + 38, 30}));
  EXPECT_EQ(hidden->x, unset);
  EXPECT_EQ(anchored->x, 1);
}

// From the right, the first child ends at the inset and starts at 383, and the next starts at 383
// - 19 - 20 = 344. In the column an odd remainder is cut: (100 - 41) / 2 gives 29.
TEST_F(Layout, RightToLeftRowsStartAtTheRightMarginAndColumnsCentreEachChild) {
  TestObject* row = parent(400, 100, kFlowRightToLeft);
  Object* a = child(row, 10, 20);
  Object* b = child(row, 20, 20);
  row->LayoutChildren();
  EXPECT_EQ(a->x, 400 - 7 - 10);
  EXPECT_EQ(b->x, 400 - 7 - 10 - 19 - 20);
  TestObject* column = parent(100, 400, kFlowTopToBottom);
  Object* c = child(column, 30, 10);
  Object* d = child(column, 41, 10);
  column->LayoutChildren();
  EXPECT_EQ(pos(c), (std::vector<int32_t>{35, 18}));
  EXPECT_EQ(pos(d), (std::vector<int32_t>{29, 18 + 10 + 3}));
}

TEST_F(Layout, AutoSizedRowsAndColumnsComputeTheirCellSize) {
  TestObject* row = parent(200, 50, kFlowLeftToRight);
  row->autoSizeChildren = true;
  child(row, 1, 1);
  child(row, 1, 1);
  row->LayoutChildren();
  // The whole-number division is meant to cut here: 167 / 2 is 83. The column below keeps its
  // half: 100 - 39 / 2 = 80.5.
  EXPECT_DOUBLE_EQ(row->GetCellSize(), (200 - 14 - 19) / 2);
  // Two insets and a gap need 14 + 19 = 33 pixels and there are only 20, so the computed size
  // would be negative.
  TestObject* narrow = parent(20, 50, kFlowLeftToRight);
  narrow->autoSizeChildren = true;
  narrow->cellSize = 3;
  child(narrow, 1, 1);
  child(narrow, 1, 1);
  narrow->LayoutChildren();  // a negative size keeps what there was
  EXPECT_DOUBLE_EQ(narrow->GetCellSize(), 3);
  TestObject* column = parent(100, 200, kFlowTopToBottom);
  column->autoSizeChildren = true;
  child(column, 1, 1);
  child(column, 1, 1);
  column->LayoutChildren();
  EXPECT_FLOAT_EQ(static_cast<float>(column->GetCellSize()), 100.0f - (36.0f + 3.0f) / 2.0f);
}

TEST_F(Layout, ARingOfFourStartingAtNinetyDegreesGoesRoundTheCentre) {
  for (int32_t flow : {kFlowClockwise, kFlowCounterClockwise}) {
    TestObject* ring = parent(200, 200, flow);
    ring->ring.startAngle = 90;
    std::vector<Object*> c;
    for (int i = 0; i < 4; ++i) c.push_back(child(ring, 20, 20));
    ring->LayoutChildren();
    // No divisions were set, so the ring takes the number of its children.
    EXPECT_EQ(ring->ring.divisions, 4);
    EXPECT_EQ(ring->ring.count, 4);
    EXPECT_DOUBLE_EQ(ring->GetCellSize(), 30.0);
    // Radius 100 - 15 = 85 around (100, 100): the top first.
    // Positions are truncated, so the floating noise of the angles shows.
    EXPECT_EQ(pos(c[0]), (std::vector<int32_t>{90, 5}));
    if (flow == kFlowClockwise) {
      EXPECT_EQ(pos(c[1]), (std::vector<int32_t>{175, 90}));
      EXPECT_EQ(pos(c[2]), (std::vector<int32_t>{90, 175}));
      EXPECT_EQ(pos(c[3]), (std::vector<int32_t>{5, 90}));
    } else {
      EXPECT_EQ(pos(c[1]), (std::vector<int32_t>{5, 89}));
      EXPECT_EQ(pos(c[2]), (std::vector<int32_t>{89, 175}));
      EXPECT_EQ(pos(c[3]), (std::vector<int32_t>{175, 90}));
    }
    // Each child takes the ring's flow and settings.
    EXPECT_EQ(static_cast<Object*>(c[3])->flow, flow);
    EXPECT_EQ(static_cast<Object*>(c[3])->ring.count, 4);
  }
}

// Left and right together stretch the child: x is 10 and the width 300 - 10 - 20 = 270. That width
// stays for the steps after it, so the order of the checks matters. Centring ignores the paddings,
// and a child without a width is not moved at all.
TEST_F(Layout, AnchoringNeedsASizeAndHCentreBeatsLeftAndRight) {
  TestObject* p = parent(300, 200);
  Object* c = child(p, 100, 50);
  c->padLeft = 10;
  c->padRight = 20;
  c->anchor = kAnchorLeft | kAnchorRight;
  c->ApplyAnchor();
  EXPECT_EQ(box(c), (std::vector<int32_t>{10, unset, 270, 50}));
  c->anchor = kAnchorHCenter | kAnchorLeft;
  c->ApplyAnchor();
  EXPECT_EQ(c->x, (300 - 270) / 2);
  c->anchor = kAnchorRight | kAnchorBottom;
  c->padBottom = 4;
  c->ApplyAnchor();
  EXPECT_EQ(pos(c), (std::vector<int32_t>{300 - 20 - 270, 200 - 4 - 50}));
  Object* unsized = child(p, unset, 10);
  unsized->anchor = kAnchorLeft;
  unsized->x = 3;
  unsized->ApplyAnchor();
  EXPECT_EQ(unsized->x, 3);
}

// A dialog's button row is anchored before the dialog has a size: nothing is placed by the
// missing edges (the sums with the unset size overflowed), and the edges that need no size apply.
TEST_F(Layout, AParentWithoutASizePlacesOnlyByThePaddings) {
  TestObject* p = parent(unset, unset);
  struct Case {
    int32_t anchor;
    int32_t dock;
    std::vector<int32_t> box;
  };
  // Left and top need only the padding, so they apply even here: 10 and 30. Right, bottom and
  // centre need the parent's size, so the child keeps 7 and 9 there. Stretching and filling leave
  // the size of 100 by 50 alone.
  for (const Case& k : {Case{kAnchorRight | kAnchorBottom, 0, {7, 9, 100, 50}},
                        Case{kAnchorHCenter | kAnchorVCenter, 0, {7, 9, 100, 50}},
                        Case{kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom, 0, {10, 30, 100, 50}},
                        Case{0, kDockTop, {10, 30, 100, 50}},
                        Case{0, kDockBottom, {10, 9, 100, 50}},
                        Case{0, kDockFill, {10, 30, 100, 50}}}) {
    Object* c = child(p, 100, 50);
    c->x = 7;
    c->y = 9;
    c->padLeft = 10;
    c->padRight = 20;
    c->padTop = 30;
    c->padBottom = 40;
    c->anchor = k.anchor;
    c->dock = k.dock;
    c->Relayout();
    EXPECT_EQ(box(c), k.box) << k.anchor << " " << k.dock;
  }
}

// Filling also gives a size to a child that had none: 300 - 1 - 2 = 297 wide and 200 - 3 - 4 = 193
// high.
TEST_F(Layout, DockingFillCoversTheClientAreaLessThePaddings) {
  TestObject* p = parent(300, 200);
  Object* c = child(p, unset, unset);
  c->padLeft = 1;
  c->padRight = 2;
  c->padTop = 3;
  c->padBottom = 4;
  c->dock = kDockFill;
  c->ApplyDock();
  EXPECT_EQ(box(c), (std::vector<int32_t>{1, 3, 297, 193}));
  Object* right = child(p, 10, 10);
  right->x = 5;
  right->dock = kDockRight;
  right->ApplyDock();
  EXPECT_EQ(right->x, 5);
}

// A flowRetry of 3 allows two growths. Each adds 10 to the width and 5 to the height and moves the
// corner back by half, with 5 / 2 cut to 2, so y goes from 50 to 46 and not to 45.
TEST_F(Layout, AnAutoFlowThatNeverFitsGrowsFlowRetryLessOneTimes) {
  TestObject* p = parent(200, 100, kFlowAuto);
  p->scripted_client = false;
  p->x = 50;
  p->y = 50;
  TestObject* label = child(p, 10, 10);
  label->has_content = true;
  label->content = ObjectSize{100000, 10};
  label->textAlignment = static_cast<TextAlignment>(kAlignFit);
  p->flowRetry = 3;
  p->LayoutChildren();
  // Steps of 10 and 5 pixels, keeping the centre with truncated halves.
  EXPECT_EQ(box(p), (std::vector<int32_t>{50 - 10, 50 - 4, 200 + 20, 100 + 10}));
}

// The shares include the gap of 6, twice the spacing of 3, so the weights compare height plus gap:
// a light child of 94 goes with a heavy one of 3 * 100 - 6 = 294. Across, 414 - 14 leaves 400, and
// the hidden child still takes half of it, so the shown one gets 200 - 38 = 162.
TEST_F(Layout, EqualFlowsShareByWeightAndHiddenChildrenKeepTheirShare) {
  TestObject* p = parent(200, 400 + 36, kFlowEqualVertical);
  p->offsetX = 0;
  p->offsetY = 18;
  TestObject* light = child(p, 1, 1);
  TestObject* heavy = child(p, 1, 1);
  heavy->weight = 3.0f;
  EXPECT_TRUE(p->FitChildren());
  EXPECT_EQ(heavy->height, 3 * (light->height + 6) - 6);
  EXPECT_EQ(heavy->y, light->y + light->height + 6);
  TestObject* q = parent(400 + 14, 100, kFlowEqualHorizontal);
  TestObject* shown = child(q, 1, 1);
  TestObject* hidden = child(q, 1, 1);
  hidden->Hide();
  q->FitChildren();
  EXPECT_EQ(shown->width, 200 - 38);
  EXPECT_EQ(hidden->width, 1);
}

// The content of 1000 cannot fit in a parent 300 wide. The child still takes that width, but the
// call returns false at once and leaves the later children untouched.
TEST_F(Layout, AFitLabelWiderThanItsCellStopsTheFittingLayout) {
  TestObject* p = parent(300, 300, kFlowFill);
  TestObject* wide = child(p, 1, 1);
  wide->has_content = true;
  wide->content = ObjectSize{1000, 20};
  wide->textAlignment = static_cast<TextAlignment>(kAlignFit);
  TestObject* after = child(p, 1, 1);
  EXPECT_FALSE(p->FitChildren());
  EXPECT_EQ(wide->width, 1000);
  EXPECT_EQ(after->width, 1);  // never placed
}

// FitBounds() changes the rectangle it is given, so each case starts from a new one. Content 10
// high is centred in the cell of 50: 20 + (50 - 10) / 2 = 40. Wrapped content keeps the whole
// cell, unless it is aligned to the bottom, where y becomes 20 + 50 - 10 = 60.
TEST_F(Layout, FittingToContentCentresOrWrapsTheContentInTheCell) {
  TestObject o(nullptr);
  ObjectRect cell{10, 20, 100, 50};
  EXPECT_TRUE(o.FitBounds(cell));  // no content: unchanged
  EXPECT_EQ(cell.y, 20);
  o.has_content = true;
  o.content = ObjectSize{40, 10};
  o.textAlignment = static_cast<TextAlignment>(kAlignLeft | kAlignEllipsis);
  EXPECT_TRUE(o.FitBounds(cell));
  EXPECT_EQ(box_of(cell), (std::vector<int32_t>{10, 40, 100, 10}));
  ObjectRect wrap{10, 20, 100, 50};
  o.textAlignment = static_cast<TextAlignment>(kAlignWrap);
  o.FitBounds(wrap);
  EXPECT_EQ(box_of(wrap), (std::vector<int32_t>{10, 20, 100, 50}));
  ObjectRect bottom{10, 20, 100, 50};
  o.textAlignment = static_cast<TextAlignment>(kAlignBottom | kAlignWrap);
  o.FitBounds(bottom);
  EXPECT_EQ(bottom.y, 20 + 40);
}

}  // namespace
