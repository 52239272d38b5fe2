/*
 * Places a desktop window by its structure rectangle and reads the same rectangle back, then
 * checks that an empty rectangle changes nothing.
 */
#include "tbx_prim_window.h"
#include "tbx_window.h"
#include "tbx_window_fixture.h"

namespace {

using PlacementTest = TbxDesktopTest;

TEST_F(PlacementTest, StructureRectRoundTripsThroughPlacement) {
  TbxWindowRecord* w = window(100, 100, 200, 150);
  ASSERT_NE(w, nullptr);
  // 400 wide and 300 high, so both position and size differ from the window as created.
  const ShortRect target{40, 30, 340, 430};  // top, left, bottom, right
  tbx_set_window_screen_rect(w, kTbxStructureRect, &target);
  ShortRect outer;
  tbx_window_screen_rect(w, kTbxStructureRect, &outer);
  EXPECT_EQ(outer.top, 40);
  EXPECT_EQ(outer.left, 30);
  EXPECT_EQ(outer.bottom, 340);
  EXPECT_EQ(outer.right, 430);
}

TEST_F(PlacementTest, EmptyRectangleLeavesWindowAlone) {
  TbxWindowRecord* w = window(100, 100, 200, 150);
  ShortRect before, after;
  // The content rectangle is compared although the request names the structure one, because a move
  // of the frame would carry the content along.
  tbx_window_screen_rect(w, kTbxContentRect, &before);
  const ShortRect empty{10, 10, 10, 10};
  tbx_set_window_screen_rect(w, kTbxStructureRect, &empty);
  tbx_window_screen_rect(w, kTbxContentRect, &after);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.bottom, after.bottom);
}

}  // namespace
