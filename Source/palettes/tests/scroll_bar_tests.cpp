/*
 * Drives a palette's scroll bar from both sides: the list's numbers set the control's range, value
 * and dimming, and presses on the control scroll the list. The fixture registers list_values and
 * list_click under one control number, then reads a palette with a bar of the matching name from a
 * stream built in memory and opens its window. Both procedures work on the one ListState behind
 * list(), so a test changes that state, has the bar refresh and looks at the control or at what
 * was scrolled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commands/control_binding.h"
#include "commands/scroll_extents_procs.h"
#include "desktop.h"
#include "input_script.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "tbx_control.h"
#include "tbx_event.h"

namespace {

using palettetest::add_record;
using palettetest::Header;
using plat::test::Button;
using plat::test::ms;

// Procedures registered under this number are the ones found by the name "Tracker", which the
// bar's record carries.
constexpr int16_t kTrackerControl = 378;

// What the list behind the bar reports, and what the bar told it.
struct ListState {
  int32_t content = 300, visible = 300, value = 0;
  std::vector<int16_t> scrolled;
  int clicks = 0;
};
// The procedures are plain functions without a context argument, so they reach the test's state
// through this one static object, which SetUp resets for each fixture test.
ListState& list() {
  static ListState s;
  return s;
}

// View size and visible part are the same number here: 100 visible of 500 gives a range of 400 and
// a page of 100.
void list_values(palette_obj*, int32_t* view, int32_t* content, int32_t* value, int32_t* visible) {
  *view = list().visible;
  *content = list().content;
  *value = list().value;
  *visible = list().visible;
}

// Counts the click before tracking it, so a click that hits no part still counts although the
// answer is 0. The arrow step is 10; the page step is passed as 0, and a page then moves by the
// view size.
int32_t list_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  ++list().clicks;
  return track_scroll_bar_click(bar, event, 10, 0, [](scroll_bar_object*, int16_t value) {
    list().scrolled.push_back(value);
    list().value = value;
  }) != kTbxNoPart;
}

// A palette at screen (100, 100) with a 15-pixel bar (its record 10 wide) down its right side,
// named after the tracker's list.
class PaletteScrollBar : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 100;

  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    tbx_flush_events(kTbxEveryEvent, 0);
    list() = ListState{};
    register_scroll_procedures(kTrackerControl, list_values, list_click);
    std::vector<uint8_t> records;
    // The tail is two shorts and two 64-byte names, 2 + 64 + 64 + 2 = 132 bytes, which must agree
    // with the size given here.
    add_record(records, Header{1, kScrollBarKind, 0x8000A00, {0, 185, 120, 195}, {}, ""}, 132,
               [](PaletteRecordWriter& w) {
                 w.Short(-1);
                 palettetest::put_name(w, "Tracker", 64);
                 palettetest::put_name(w, "Tracker", 64);
                 w.Short(7);
               });
    stream_ = palettetest::palette_stream(3, "Tracker", 200, 120, 1, records);
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{kTop, kLeft}));
    // These casts are unchecked, so the kind is asserted before a test uses the bar.
    bar_ = static_cast<scroll_bar_object*>(static_cast<palette_obj*>(palette_->objects.next));
    ASSERT_EQ(bar_->kind, kScrollBarKind);
  }
  void TearDown() override {
    // The palette goes first, while the procedures and bindings its bar works with are still in
    // place.
    dispose_palette(palette_);
    register_scroll_procedures(kTrackerControl, nullptr, nullptr);
    clear_control_bindings();
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  // The release is queued together with the press, so tracking does not wait for a button held
  // down. The event's point is then replaced by the palette's local one, vertical first, as Click
  // expects it.
  TbxEventRecord press(int16_t h, int16_t v) {
    desktop_.input().at(ms(5)).move_to(POINT{kLeft + h, kTop + v}).press(Button::Left).release(Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(down.what, kTbxMouseDown);
    down.where = ShortPoint{v, h};
    return down;
  }

  plat::test::Desktop desktop_;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  scroll_bar_object* bar_ = nullptr;
};

TEST_F(PaletteScrollBar, TheControlLiesOverTheWidenedBoundsInThePaletteWindow) {
  ASSERT_NE(bar_->control, nullptr);
  EXPECT_EQ(bar_->control->contrlOwner, palette_->window);
  EXPECT_EQ(bar_->bounds.right, 200);  // five pixels wider than its record
  EXPECT_EQ(bar_->control->contrlRect.left, 185);
  EXPECT_EQ(bar_->control->contrlRect.right, 200);
  EXPECT_TRUE(bar_->control->contrlVis);  // shown with the palette
  bar_->PageShown(false);
  EXPECT_FALSE(bar_->control->contrlVis);
  bar_->PageShown(true);

  // The control follows its object: left 185 - 20 = 165, top 0 + 4 = 4, bottom 120 + 4 = 124.
  bar_->MoveBy(-20, 4);
  EXPECT_EQ(bar_->control->contrlRect.left, 165);
  EXPECT_EQ(bar_->control->contrlRect.top, 4);
  bar_->flags = kPaletteObjTopPinned | kPaletteObjBottomFollows | kPaletteObjRightFollows;
  // The left edge is not pinned, so it moves with the right one, 165 + 10 = 175, and the width
  // stays 15. The top is pinned and only the bottom follows, 124 + 30 = 154.
  bar_->PaletteResized(10, 30);
  EXPECT_EQ(bar_->control->contrlRect.left, 175);
  EXPECT_EQ(bar_->control->contrlRect.bottom, 154);
  EXPECT_EQ(bar_->control->contrlRect.right - bar_->control->contrlRect.left, 15);
  EXPECT_TRUE(bar_->control->contrlVis);
}

TEST_F(PaletteScrollBar, TheRangeIsWhatTheContentExceedsTheVisiblePartBy) {
  struct Case {
    int32_t content, visible, value;
    int16_t maximum, highlight, shown_value;
  };
  // The maximum is content less visible, never below 0: 300 - 200 = 100, while 100 - 200 gives 0.
  // A maximum of 0 dims the bar, and a value of 250 is held to 100.
  for (const Case& c : {Case{300, 300, 0, 0, kTbxHiliteDimmed, 0}, Case{300, 200, 40, 100, kTbxHiliteActive, 40},
                        Case{300, 200, 250, 100, kTbxHiliteActive, 100}, Case{100, 200, 0, 0, kTbxHiliteDimmed, 0}}) {
    list().content = c.content;
    list().visible = c.visible;
    list().value = c.value;
    redraw_bound_controls(kTrackerControl, false);  // the list tells its bar
    EXPECT_EQ(tbx_get_control_max(bar_->control), c.maximum) << c.content << "/" << c.visible;
    EXPECT_EQ(bar_->control->contrlHilite, c.highlight) << c.content << "/" << c.visible;
    EXPECT_EQ(tbx_get_control_value(bar_->control), c.shown_value) << c.content << "/" << c.visible;
  }
  // The last case left 200 visible; the view size keeps that number even though the bar is dimmed.
  EXPECT_EQ(bar_->control->viewSize, 200);

  // Without a procedure the bar has nothing to scroll.
  register_scroll_procedures(kTrackerControl, nullptr, nullptr);
  bar_->Refresh(false);
  EXPECT_EQ(tbx_get_control_max(bar_->control), 0);
  EXPECT_EQ(bar_->control->contrlHilite, kTbxHiliteDimmed);
}

TEST_F(PaletteScrollBar, ClicksGoToTheListsProcedureWhichScrollsByItsSteps) {
  list().content = 500;
  list().visible = 100;
  bar_->Refresh(false);
  redraw_palette_rect(palette_, nullptr, 0);

  TbxEventRecord arrow = press(192, 115);  // the down arrow at the bottom
  EXPECT_TRUE(bar_->Click(&arrow));
  EXPECT_EQ(list().scrolled, (std::vector<int16_t>{10}));
  EXPECT_EQ(tbx_get_control_value(bar_->control), 10);

  // The thumb stands near the top, at 10 of 400, so this point lies between it and the down arrow.
  // The value becomes 10 + 100 = 110.
  TbxEventRecord page = press(192, 100);  // below the thumb: a page down, by the view size
  EXPECT_TRUE(bar_->Click(&page));
  EXPECT_EQ(list().value, 110);

  // A dimmed bar has no parts to click; the procedure answers that it did not take it.
  list().content = 50;
  bar_->Refresh(false);
  TbxEventRecord dimmed = press(192, 115);
  EXPECT_FALSE(bar_->Click(&dimmed));
  EXPECT_EQ(list().clicks, 3);

  // Another procedure number leaves the click to nobody.
  bar_->procedure_id = 2;
  // The count tells this refusal from the one above: there list_click ran and answered 0, here it
  // is not called at all.
  EXPECT_FALSE(bar_->Click(&dimmed));
  EXPECT_EQ(list().clicks, 3);
}

TEST(PaletteScrollProcedures, TheBarsNameChoosesItsProcedures) {
  const unsigned char palette_scroll[] = "\x0ePalette Scroll";
  // The first byte is the length. This name is as long as "Tracker" and differs only in its last
  // letter.
  const unsigned char unknown[] = "\x07Tracked";
  EXPECT_NE(scroll_values_proc(palette_scroll), nullptr);
  EXPECT_NE(scroll_click_proc(palette_scroll), nullptr);  // the card palettes scroll their cards
  EXPECT_EQ(scroll_values_proc(unknown), nullptr);
  register_scroll_procedures(kTrackerControl, list_values, list_click);
  EXPECT_EQ(scroll_values_proc(reinterpret_cast<const unsigned char*>("\x07Tracker")), &list_values);
  EXPECT_EQ(scroll_click_proc(reinterpret_cast<const unsigned char*>("\x07Tracker")), &list_click);
  register_scroll_procedures(kTrackerControl, nullptr, nullptr);
}

}  // namespace
