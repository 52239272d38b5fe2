/*
 * Tests the guides of a real document window: their order in the rings, drawing, snapping of
 * points and dragged rectangles, and the resource they are saved in. Positions are 16.16 document
 * coordinates, while drawing and snapping work in window points, so the tests convert through
 * window_of before comparing. The resource test writes the rings out and reads them into a second
 * canvas.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ruler_fixture.h"
#include "tbx_memory.h"
#include "view/guide_snapping.h"
#include "view/guides.h"
#include "view/overlay_records.h"

namespace {

using viewtest::kOne;

constexpr uint32_t kWhite = 0x00FFFFFF, kRed = 0x00FF0000, kBlue = 0x000000FF;

class Guides : public viewtest::RulerWindowTest {};

TEST_F(Guides, RingsKeepTheLargestPositionFirstAndAMovedGuideIsFiledAgain) {
  for (int x : {10, 30, 20}) add_guide(doc, x * kOne, true);
  EXPECT_EQ(positions(true), (std::vector<int32_t>{30 * kOne, 20 * kOne, 10 * kOne}));
  Guide* second_20 = add_guide(doc, 20 * kOne, true);
  EXPECT_EQ(doc->guides->vertical.next->next, &second_20->link);  // before the older 20
  EXPECT_EQ(second_20->colour, 0u);
  EXPECT_EQ(second_20->locked, 0);
  EXPECT_TRUE(positions(false).empty());
  // Writing the position does not move the guide in its ring. resort_guide has to follow, or the
  // ring would no longer run from largest to smallest.
  second_20->position = 40 * kOne;
  resort_guide(second_20, true);
  EXPECT_EQ(positions(true), (std::vector<int32_t>{40 * kOne, 30 * kOne, 20 * kOne, 10 * kOne}));
  remove_guide(second_20);
  EXPECT_EQ(positions(true), (std::vector<int32_t>{30 * kOne, 20 * kOne, 10 * kOne}));
  canvas none;
  EXPECT_EQ(add_guide(&none, kOne, true), nullptr);  // no guide set
  EXPECT_FALSE(guides_shown(&none));
}

TEST_F(Guides, GuidesAreDrawnAcrossTheImageOnlyWhileShown) {
  add_guide(doc, 50 * kOne, true)->colour = kRed;
  add_guide(doc, 60 * kOne, false)->colour = kBlue;
  const ShortPoint on_vertical = window_of(50, 30), on_horizontal = window_of(120, 60);
  // A new document's guides are hidden, so this first call must leave the canvas white; the same
  // call draws once visible is set.
  draw_guides(area->GetView());
  EXPECT_EQ(pixel(on_vertical.h, on_vertical.v), kWhite);
  doc->guides->visible = 1;
  draw_guides(area->GetView());
  EXPECT_EQ(pixel(on_vertical.h, on_vertical.v), kRed);
  EXPECT_EQ(pixel(on_horizontal.h, on_horizontal.v), kBlue);
  // The line spans the image only.
  const ShortPoint above = window_of(50, -5), before = window_of(-5, 60);
  EXPECT_EQ(pixel(above.h, above.v), kWhite);
  EXPECT_EQ(pixel(before.h, before.v), kWhite);
}

TEST_F(Guides, APointSnapsToTheFirstGuideCloserThanSixWindowPixels) {
  doc->guides->visible = doc->guides->snap = 1;
  ASSERT_TRUE(guides_snap(doc));
  add_guide(doc, 104 * kOne, true);
  add_guide(doc, 100 * kOne, true);
  add_guide(doc, 80 * kOne, false);
  struct Case {
    int x, y;
    int want_x, want_y;
  };
  // The smallest position within reach wins, not the closest: 105 is one pixel from 104 but goes
  // to 100, five away. 109 is nine from 100, so it takes 104. The limit itself is out of reach:
  // 110 and 86 are exactly six from 104 and 80, and 94 is six from 100. The axes are settled
  // separately.
  for (const Case& c : {Case{105, 50, 100, 50}, Case{109, 75, 104, 80}, Case{110, 86, 110, 86}, Case{94, 20, 94, 20}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ShortPoint p = window_of(c.x, c.y);
    snap_point_to_guides(doc, &p);
    const ShortPoint want = window_of(c.want_x, c.want_y);
    EXPECT_EQ(p.h, want.h);
    EXPECT_EQ(p.v, want.v);
  }
}

TEST_F(Guides, ADraggedRectanglePrefersItsNearEdgeThenThePointerThenItsFarEdge) {
  add_guide(doc, 100 * kOne, true);
  add_guide(doc, 50 * kOne, false);
  // A rectangle from (20, 10) to (60, 40) held 15 pixels right of its left edge, 5 below its top.
  const ShortPoint top_left{10, 20}, bottom_right{40, 60};
  struct Case {
    int pointer_x, pointer_y;
    int want_x, want_y;
  };
  // What comes back is the pointer, moved by as much as the snapped edge. The left edge is the
  // pointer minus 15 and the right edge, 40 further on, the pointer plus 25; the top is minus 5
  // and the bottom plus 25. So 78 puts the right edge at 103, three past the guide, and the
  // pointer becomes 75.
  for (const Case& c : {Case{117, 15, 115, 15},    // the left edge at 102 goes to 100
                        Case{103, 15, 100, 15},    // the pointer itself
                        Case{78, 15, 75, 15},      // the right edge at 103 goes to 100
                        Case{60, 57, 60, 55},      // the top edge at 52 goes to 50
                        Case{60, 28, 60, 25},      // the bottom edge at 53 goes to 50
                        Case{60, 15, 60, 15}}) {   // nothing near
    SCOPED_TRACE(testing::Message() << c.pointer_x << "," << c.pointer_y);
    ShortPoint p = window_of(c.pointer_x, c.pointer_y);
    snap_rect_to_guides(area, &p, top_left, bottom_right, 15, 5);
    const ShortPoint want = window_of(c.want_x, c.want_y);
    EXPECT_EQ(p.h, want.h);
    EXPECT_EQ(p.v, want.v);
  }
}

TEST_F(Guides, TheGuideRecordListsVerticalGuidesFirstInRingOrderAndReadsBackWhole) {
  for (int x : {10, 30, 20}) add_guide(doc, x * kOne, true);
  add_guide(doc, 5 * kOne, false)->locked = 1;
  add_guide(doc, 7 * kOne, false)->colour = 0x00123456;
  TbxHandle h = build_guides_resource(*doc);
  ASSERT_NE(h, nullptr);
  // Five guides at ten bytes each.
  ASSERT_EQ(tbx_get_handle_size(h), 50);
  const auto* b = reinterpret_cast<const uint8_t*>(*h);
  const uint8_t first[10] = {1, 0, 0, 30, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b, first, 10), 0);
  // After the vertical guides 30, 20 and 10 comes the horizontal ring, largest first: the guide at
  // 7 starts at byte 30 although it was added after the one at 5.
  const uint8_t fourth[10] = {0, 0, 0, 7, 0, 0x56, 0x34, 0x12, 0, 0};
  EXPECT_EQ(std::memcmp(b + 30, fourth, 10), 0);
  EXPECT_EQ(b[40], 0);
  EXPECT_EQ(b[49], 1);

  canvas* other = create_canvas(10, 10, "other", 0xFFFFFFFF, false);
  // 57 bytes hold five whole entries and seven bytes of a sixth, so the reader has to count whole
  // entries only.
  tbx_set_handle_size(h, 57);  // a broken last entry is left out
  read_guides_resource(other, h);
  std::vector<int32_t> vertical, horizontal;
  for (const ListNode* n = other->guides->vertical.next; n != &other->guides->vertical; n = n->next)
    vertical.push_back(reinterpret_cast<const Guide*>(n)->position >> 16);
  for (const ListNode* n = other->guides->horizontal.next; n != &other->guides->horizontal; n = n->next)
    horizontal.push_back(reinterpret_cast<const Guide*>(n)->position >> 16);
  EXPECT_EQ(vertical, (std::vector<int32_t>{30, 20, 10}));
  EXPECT_EQ(horizontal, (std::vector<int32_t>{7, 5}));
  const auto* seven = reinterpret_cast<const Guide*>(other->guides->horizontal.next);
  EXPECT_EQ(seven->colour, 0x00123456u);
  // The guide at 5 follows the one at 7, and its lock must have survived the round trip.
  EXPECT_EQ(reinterpret_cast<const Guide*>(seven->link.next)->locked, 1);
  // The handle from build_guides_resource is the test's to free, and the second canvas, which was
  // never opened in a window, is released here as well.
  tbx_free_handle(h);
  release_cruiser(other);
}

}  // namespace
