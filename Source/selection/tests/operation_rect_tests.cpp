// The operation rectangle as the document window shows it: mapped for a mask selection, a
// layer's bounds and the whole canvas, left as it was when a rectangle selection decides.
#include <gtest/gtest.h>

#include "selection/operation_rect.h"
#include "tbx_rect.h"
#include "window_fixture.h"
#include "windows/BrslEditArea.h"

namespace {

class OperationRectInWindow : public seltest::WindowedSelectionTest {
 protected:
  ShortRect shown(const ShortRect& doc) {
    ShortRect out{};
    area->DocRectToVisibleWindowRect(&doc, out);
    return out;
  }
  void compute() {
    uint8_t rectangular = 0, has_layer = 0;
    ASSERT_TRUE(compute_operation_rect(c, &rectangular, &has_layer, nullptr, nullptr, true));
  }
};

TEST_F(OperationRectInWindow, TheWindowRectangleFollowsEveryAnswerButARectangleSelection) {
  compute();
  const ShortRect whole = shown(ShortRect{0, 0, kHeight, kWidth});
  EXPECT_TRUE(tbx_equal_rect(&c->op_rect_window, &whole));
  EXPECT_FALSE(tbx_empty_rect(whole));

  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 6, 17, 28};
  compute();
  const ShortRect mask = shown(c->mask_bounds);
  EXPECT_TRUE(tbx_equal_rect(&c->op_rect_window, &mask));

  // A rectangle selection answers with its rectangle and leaves the window's as it was.
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{30, 40, 50, 60};
  compute();
  EXPECT_EQ(c->operation_rect.left, 40);
  EXPECT_TRUE(tbx_equal_rect(&c->op_rect_window, &mask));

  layer* l = add_layer(50, 40, 20, 10);
  c->current_layer = l;
  c->selection_active = 0;
  compute();
  const ShortRect bounds = shown(l->bounds);
  EXPECT_TRUE(tbx_equal_rect(&c->op_rect_window, &bounds));
  c->current_layer = nullptr;
}

}  // namespace

namespace {

// A document out of its window is not edited: every report 0, and the rectangles as they were.
TEST_F(OperationRectInWindow, ADocumentWithoutItsWindowGivesNoArea) {
  compute();
  const ShortRect before = c->operation_rect, before_local = c->op_rect_local;
  BrslWinDocWindow* window = c->window;
  c->window = nullptr;
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 6, 17, 28};
  uint8_t reports[4] = {9, 9, 9, 9};
  EXPECT_FALSE(compute_operation_rect(c, &reports[0], &reports[1], &reports[2], &reports[3], false));
  c->window = window;
  for (uint8_t r : reports) EXPECT_EQ(r, 0);
  EXPECT_TRUE(tbx_equal_rect(&c->operation_rect, &before));
  EXPECT_TRUE(tbx_equal_rect(&c->op_rect_local, &before_local));
}

}  // namespace
