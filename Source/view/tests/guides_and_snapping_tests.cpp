/*
 * Tests grid snapping, the guide rings with their drawing, and the ruler switch on records built
 * by hand, without a document window fixture. The snapping tests work on the shared grid settings,
 * which are reset around each test. The guide tests attach a freshly allocated guide record to a
 * bare canvas, and the drawing test adds a window and an edit area view that it fills in itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/GuideRecord.h"
#include "document/tree/RulerState.h"
#include "port_pixels.h"
#include "tbx_memory.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view/current_grid.h"
#include "view/Guide.h"
#include "view/guides.h"
#include "view/rulers.h"

namespace {

constexpr int32_t kOne = 0x10000;

class Snapping : public ::testing::Test {
 protected:
  void SetUp() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
    grid_flags().visible = 1;
  }
  void TearDown() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
  }
  static int32_t snapped_x(double x) {
    FixedPoint p{static_cast<int32_t>(x * kOne), 0};
    snap_point_to_grid(&p);
    return p.x;
  }
};

TEST_F(Snapping, PointsGoToTheNearestLineAndHalvesStayWithTheLowerOne) {
  EXPECT_EQ(snapped_x(17.5), 12 * kOne);  // e = 1.458
  EXPECT_EQ(snapped_x(18.0), 12 * kOne);  // e = 1.5 exactly keeps the truncated line
  EXPECT_EQ(snapped_x(18.1), 24 * kOne);
  current_grid().offset_x = 5.0f;
  EXPECT_EQ(snapped_x(20.0), 17 * kOne);
}

TEST_F(Snapping, TheKindChoosesTheAxesAndAHiddenGridOrSnappingOffLeavesThePoint) {
  struct Case {
    int16_t kind;
    bool visible, snap;
    FixedPoint want;
  };
  const FixedPoint moved{23 * kOne, 37 * kOne};
  // The point is off the lines on both axes, 23 / 12 = 1.92 and 37 / 12 = 3.08, so each expected
  // value tells which axes the kind lets move.
  for (const Case& c : {Case{1, true, true, {24 * kOne, 36 * kOne}}, Case{2, true, true, {24 * kOne, 37 * kOne}},
                        Case{3, true, true, {23 * kOne, 36 * kOne}}, Case{4, true, true, {24 * kOne, 36 * kOne}},
                        Case{5, true, true, moved}, Case{1, false, true, moved}, Case{1, true, false, moved}}) {
    current_grid().kind = c.kind;
    grid_flags().visible = c.visible;
    grid_flags().snap = c.snap;
    FixedPoint p = moved;
    snap_point_to_grid(&p);
    EXPECT_EQ(p, c.want) << c.kind << c.visible << c.snap;
  }
}

class Guides : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is constructed in a toolbox block because free_guides releases it in teardown; it
    // must not come from plain new.
    void* block = tbx_alloc_block(sizeof(GuideRecord));
    doc.guides = new (block) GuideRecord;
    // An empty ring is a head linked to itself. Both heads need this before add_guide or
    // positions() walks them.
    list_head_init(doc.guides->guides[0]);
    list_head_init(doc.guides->guides[1]);
    doc.width = 200;
    doc.height = 100;
  }
  void TearDown() override {
    free_guides(doc.guides);
    // Keeps the canvas from holding a pointer to the freed record when it is destroyed.
    doc.guides = nullptr;
  }
  // Walks a ring from its head and gives whole pixels, dropping the fraction. The cast from node
  // to guide relies on link being the first member of Guide.
  std::vector<int32_t> positions(int ring) {
    std::vector<int32_t> out;
    ListHead& head = doc.guides->guides[ring];
    for (ListNode* n = head.next; n != &head; n = n->next) out.push_back(reinterpret_cast<Guide*>(n)->position >> 16);
    return out;
  }
  canvas doc;
};

TEST_F(Guides, RingsKeepTheLargestPositionFirstAndAnEqualOneGoesBefore) {
  for (int x : {10, 30, 20}) add_guide(&doc, x * kOne, true);
  EXPECT_EQ(positions(kVerticalGuides), (std::vector<int32_t>{30, 20, 10}));
  Guide* second_20 = add_guide(&doc, 20 * kOne, true);
  ListHead& ring = doc.guides->guides[kVerticalGuides];
  // The ring now runs 30, new 20, old 20, 10, so the second node has to be the new guide.
  EXPECT_EQ(ring.next->next, &second_20->link);  // before the older 20
  EXPECT_EQ(second_20->colour, 0u);
  EXPECT_EQ(second_20->locked, 0);
  EXPECT_TRUE(positions(kHorizontalGuides).empty());
  EXPECT_FALSE(guides_shown(&doc));
  doc.guides->flags[kGuidesShownFlag] = 1;
  EXPECT_TRUE(guides_shown(&doc));
  canvas none;
  EXPECT_EQ(add_guide(&none, kOne, true), nullptr);  // no guide record
  EXPECT_FALSE(guides_shown(&none));
}

TEST_F(Guides, GuidesAreDrawnAcrossTheImageOnlyWhileShown) {
  plat::test::Desktop desktop;
  const ShortRect bounds{40, 40, 240, 340};
  // The title is a length-prefixed string of one character. The literal is split because D is a
  // hex digit and would otherwise be read as part of the escape.
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01" "D"), true,
                                           kTbxPlainBoxProc, kTbxInFront, false, 0);
  doc.port = window;
  // With both centres at zero the view maps a document pixel to the window pixel of the same
  // number, so the points sampled below can be read as image coordinates. The centres must be set
  // before build_view derives the transform.
  doc.view.docCentre = FixedPoint{};
  doc.view.viewCentre = FixedPoint{};
  doc.build_view();
  EditAreaView area;
  area.doc = &doc;
  area.native = tbx_get_native_window(window);
  area.client = area.canvas_area = ShortRect{0, 0, 200, 300};
  area.view = &doc.view.viewTransform;
  add_guide(&doc, 50 * kOne, true)->colour = 0x00FF0000;
  add_guide(&doc, 60 * kOne, false)->colour = 0x000000FF;
  auto shown = [&](int x, int y) { return testkit::port_pixel(desktop, window, x, y); };
  draw_guides(area);
  EXPECT_EQ(shown(50, 30), 0x00FFFFFFu);  // hidden: nothing
  doc.guides->flags[kGuidesShownFlag] = 1;
  draw_guides(area);
  EXPECT_EQ(shown(50, 30), 0x00FF0000u);
  EXPECT_EQ(shown(120, 60), 0x000000FFu);
  // The image is 200 by 100 inside a client area of 300 by 200. Both points are within the window,
  // so white here means the line stopped at the image edge and was not merely clipped by the
  // window.
  EXPECT_EQ(shown(50, 150), 0x00FFFFFFu);  // below the image
  EXPECT_EQ(shown(250, 60), 0x00FFFFFFu);  // right of it
  // The canvas outlives the window, so it lets go of the port before the window is disposed.
  doc.port = nullptr;
  tbx_dispose_window(window);
}

TEST(Rulers, TheirRecordSaysWhetherTheyAreShown) {
  canvas doc;
  EXPECT_FALSE(rulers_shown(&doc));
  doc.rulers = new (tbx_alloc_block(sizeof(RulerState))) RulerState;
  // Having a record is not enough: a new one starts with its first word at zero, which reads as
  // hidden.
  EXPECT_FALSE(rulers_shown(&doc));
  doc.rulers->words[0] = 1;
  EXPECT_TRUE(rulers_shown(&doc));
  free_rulers(doc.rulers);
  doc.rulers = nullptr;
}

}  // namespace
