/*
 * Checks the base palette object by itself, without a palette or a window: what it answers before
 * it is given a value, how its rectangles follow a resize or a move, and what it frees. Objects
 * are built directly on the stack with a null palette. A counter shared with a command subclass
 * shows when an attached command is destroyed, so the test that uses it resets it first.
 */
#include <gtest/gtest.h>

#include "commands/CCommand.h"
#include "palettes/palette_obj.h"

namespace {

int g_commands_deleted = 0;

class CountedCommand : public Vantyr::Brisal::Commands::CCommand {
 public:
  ~CountedCommand() override { ++g_commands_deleted; }
};

ShortRect rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return ShortRect{top, left, bottom, right};
}

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace

TEST(PaletteObj, AFreshObjectHoldsNoValueAndBelongsToNoPalette) {
  const ShortRect r = rect(10, 20, 30, 60);
  // The length byte says 40, and the object must cut the name to 31. The literal is split because
  // the A after the escape is itself a hex digit and would be read as part of it.
  const unsigned char long_name[] =
      "\x28"
      "A name far longer than thirty-one bytes!";
  palette_obj object(7, 8, 0, nullptr, &r, long_name);
  EXPECT_EQ(object.next, &object);
  EXPECT_EQ(object.prev, &object);
  EXPECT_EQ(object.control_name[0], 31);
  EXPECT_FALSE(object.QueryA() || object.QueryB() || object.QueryC() ||
               object.QueryD());
  // This is -1 in 16.16 fixed point, the same "no value" as the short -1 below.
  EXPECT_EQ(object.GetFixedValue(), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(object.GetShortValue(), -1);
  unsigned char text[256] = {5, 'x'};
  object.GetText(text);
  EXPECT_EQ(text[0], 0);
  EXPECT_FALSE(object.InvalidateRect(true, r));
  EXPECT_EQ(object.GetCursorId(nullptr), -1);
  // Hit testing: left and top inclusive, right and bottom exclusive.
  EXPECT_TRUE(object.HitTest(ShortPoint{10, 20}));
  EXPECT_FALSE(object.HitTest(ShortPoint{30, 25}));
  EXPECT_FALSE(object.HitTest(ShortPoint{15, 60}));
  EXPECT_EQ(object.FindAt(ShortPoint{15, 59}), &object);
}

// The resize is 30 across and 20 down. An edge that follows moves by that amount: following right
// and bottom shifts the whole object, while a pinned left with a following right stretches it from
// 10..20 to 10..50.
TEST(PaletteObj, AnchoringBitsDecideWhichEdgesFollowAResize) {
  struct Case {
    uint32_t flags;
    ShortRect after;
  };
  const Case cases[] = {
      {kPaletteObjLeftPinned | kPaletteObjTopPinned, rect(10, 10, 20, 20)},
      {kPaletteObjRightFollows | kPaletteObjBottomFollows, rect(30, 40, 40, 50)},
      {kPaletteObjRightFollows | kPaletteObjLeftPinned | kPaletteObjTopPinned,
       rect(10, 10, 20, 50)},
  };
  for (const Case& c : cases) {
    const ShortRect start = rect(10, 10, 20, 20);
    palette_obj object(1, 0, c.flags, nullptr, &start, nullptr);
    object.PaletteResized(30, 20);
    EXPECT_TRUE(same(object.bounds, c.after)) << c.flags;
    EXPECT_TRUE(same(object.draw_rect, c.after)) << c.flags;
  }
  const ShortRect start = rect(0, 0, 5, 5);
  palette_obj moved(1, 0, 0, nullptr, &start, nullptr);
  moved.MoveBy(3, -2);
  EXPECT_TRUE(same(moved.bounds, rect(-2, 3, 3, 8)));
  EXPECT_TRUE(same(moved.extra_hit_rect, rect(-2, 3, -2, 3)));
}

TEST(PaletteObj, TheDestructorDeletesTheAttachedCommand) {
  g_commands_deleted = 0;
  {
    palette_obj object;
    // The object owns the command from here on; the inner scope destroys the object before the
    // count is read.
    object.command = new CountedCommand;
  }
  EXPECT_EQ(g_commands_deleted, 1);
}
