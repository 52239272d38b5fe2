/*
 * Builds real palette windows at chosen positions to check which of them collect_joined_palettes
 * groups, and how a title bar drag moves such a group. The fixture's add puts each palette both in
 * the program's palette list and in its own owning vector, and below works out where the next one
 * must sit for the frames to touch. The grouping tests read the result straight from the collected
 * array, while the drag test plays scripted mouse input and compares content rectangles before and
 * after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/joined_palettes.h"
#include "palettes/palette_list.h"
#include "palettes/palette_windows.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/frame/main_window_handlers.h"

namespace {

using plat::test::Button;
using plat::test::ms;

// Palette windows of the palette frame placed by their content rectangles.
class JoinedPalettes : public ::testing::Test {
 protected:
  void SetUp() override { init_palette_list(); }
  void TearDown() override {
    // The palette list holds bare pointers to records owned by palettes_, so it is initialised
    // again before their handlers and windows go.
    init_palette_list();
    for (auto& p : palettes_) {
      if (p->handlers) {
        // The forget callback takes the handler record itself, so it has to run before the delete.
        if (p->handlers->forget) p->handlers->forget(p->handlers);
        delete p->handlers;
      }
      tbx_dispose_window(p->window);
    }
  }
  PaletteRecord* add(int16_t top, int16_t left, int16_t height = 100, int16_t width = 120) {
    auto p = std::make_unique<PaletteRecord>();
    const ShortRect r{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    p->window = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01P"), true, kTbxPaletteFrameProc, kTbxInFront,
                               true, 0);
    palette_list().push_back(p.get());
    palettes_.push_back(std::move(p));
    // The pointer stays good as palettes_ grows, because the vector moves only the unique_ptr and
    // not the record.
    return palettes_.back().get();
  }
  // The top of a content that would sit right below `above`'s frame, frames touching.
  static int16_t below(PaletteRecord* above) {
    ShortRect frame{}, content{};
    tbx_window_screen_rect(above->window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(above->window, kTbxContentRect, &content);
    // The distance from frame top to content top is measured on the palette above and assumed
    // equal for the new one, as both use the same window kind.
    return static_cast<int16_t>(frame.bottom + (content.top - frame.top));
  }
  static ShortRect content_of(PaletteRecord* p) {
    ShortRect r{};
    tbx_window_screen_rect(p->window, kTbxContentRect, &r);
    return r;
  }
  plat::test::Desktop desktop_;
  std::vector<std::unique_ptr<PaletteRecord>> palettes_;
};

TEST_F(JoinedPalettes, TouchingAlignedPalettesJoinThroughEachOtherAndOthersStayOut) {
  PaletteRecord* first = add(100, 50);
  PaletteRecord* second = add(below(first), 50);
  // Lined up by its right edge with the second, below it.
  PaletteRecord* third = add(below(second), 90, 100, 80);
  PaletteRecord* apart = add(below(second) + 1, 400);          // not touching
  PaletteRecord* unaligned = add(below(first), 300, 100, 60);  // touching nothing lined up
  PaletteRecord* group[kMaxJoinedPalettes] = {};
  int count = 0;
  EXPECT_EQ(collect_joined_palettes(first, group, &count), 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(group[0], first);
  // The starting palette comes first, then the others in the order they were joined.
  EXPECT_EQ(std::vector<PaletteRecord*>(group + 1, group + 3), (std::vector<PaletteRecord*>{second, third}));
  EXPECT_EQ(collect_joined_palettes(apart, group, &count), 1);
  EXPECT_EQ(collect_joined_palettes(unaligned, group, &count), 1);
}

TEST_F(JoinedPalettes, AGroupHoldsTwentyFivePalettesAtMost) {
  PaletteRecord* top = add(20, 10, 20, 60);
  PaletteRecord* last = top;
  for (int i = 0; i < 26; ++i) last = add(below(last), 10, 20, 60);  // a column of 27
  PaletteRecord* group[kMaxJoinedPalettes] = {};
  int count = 0;
  collect_joined_palettes(top, group, &count);
  // The array has exactly kMaxJoinedPalettes slots, so collecting all 27 would write past its end.
  EXPECT_EQ(count, kMaxJoinedPalettes);
}

TEST_F(JoinedPalettes, ADragWithShiftMovesTheGroupAndWithoutItOnlyTheDraggedOne) {
  PaletteRecord* first = add(100, 50);
  PaletteRecord* second = add(below(first), 50);
  for (PaletteRecord* p : {first, second}) {
    p->handlers = new WindowHandlerRecord();
    // Setting the kind comes before the attach callback is looked up; TearDown frees the record.
    set_window_handlers_for_kind(p->handlers, kWindowKindPalette);
    if (p->handlers->attach) p->handlers->attach(p->handlers, p->window);
  }
  const ShortRect second_before = content_of(second);
  auto drag = [&](uint16_t modifiers, POINT by) {
    // Pressed in the title bar, wherever the palette is now.
    ShortRect frame{};
    tbx_window_screen_rect(first->window, kTbxStructureRect, &frame);
    const POINT grab{frame.left + 30, frame.top + 3};
    desktop_.input().after(ms(5)).move_to(grab).press(Button::Left).drag_by(by, 3, ms(10)).release(Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    // The script presses no keys, so the modifiers are put into the event by hand.
    down.modifiers = modifiers;
    palette_window_drag(first->handlers, &down);
  };
  drag(kTbxShiftKey, POINT{200, 40});
  EXPECT_EQ(content_of(second).left, second_before.left + 200);
  EXPECT_EQ(content_of(second).top, second_before.top + 40);
  const ShortRect moved = content_of(second);
  drag(0, POINT{-100, 0});
  EXPECT_EQ(content_of(second).left, moved.left);
  // Both contents started at left 50 and moved to 250 together, so the second's left serves as the
  // first's starting point: 250 - 100 = 150.
  EXPECT_EQ(content_of(first).left, moved.left - 100);
}

}  // namespace
