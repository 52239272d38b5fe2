/*
 * Drives controls in a window on the test desktop: their values, hit testing, mouse tracking,
 * drawing and theme measurements, and the colour picker. Points and rectangles passed to controls
 * are local to the window and put the vertical coordinate first, while screen pixels are read as
 * x, y with the content at (100, 100). Drawing reaches the screen only after the window is
 * presented and the desktop has run until idle. Modal pickers take their results from answers
 * queued beforehand.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tbx_control.h"
#include "tbx_dialog_fixture.h"
#include "tbx_picture.h"
#include "tbx_theme.h"
#include "user_answers.h"
#include "win32_comdlg.h"

namespace {

class ControlTest : public TbxDialogTest {
 protected:
  void SetUp() override {
    TbxDialogTest::SetUp();
    // A skip in the base SetUp returns from that function only, so without this check the code
    // below would go on to create a window on a desktop that was not set up.
    if (IsSkipped()) return;
    w_ = window(100, 100, 300, 200);
    tbx_set_current_port(&w_->port);
  }
  // Takes the value before the minimum and maximum, in the order tbx_new_control expects; the
  // rectangle is top, left, bottom, right.
  TbxControlHandle make(int16_t kind, ShortRect r, int16_t value, int16_t min, int16_t max) {
    return tbx_new_control(w_, &r, tbxtest::PStr("Title"), true, value, min, max, kind, 7);
  }
  TbxWindowRecord* w_ = nullptr;
};

// A value to set, the range it is set in, and the value that must come back.
struct ValueCase {
  int16_t set, min, max, expected;
};

class ControlValues : public ControlTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ControlValues, StayInsideTheRange) {
  const ValueCase& c = GetParam();
  TbxControlHandle s = make(kTbxScrollBarProc, {10, 10, 110, 26}, 0, c.min, c.max);
  tbx_set_control_value(s, c.set);
  EXPECT_EQ(tbx_get_control_value(s), c.expected);
}

// Below the range gives the minimum (-3 becomes 0) and above it the maximum (11 becomes 10). A
// range of 0 to 0 holds everything at 0, and a wholly negative range works the same way, so -7
// stays.
INSTANTIATE_TEST_SUITE_P(Ranges, ControlValues,
                         ::testing::Values(ValueCase{5, 0, 10, 5}, ValueCase{-3, 0, 10, 0}, ValueCase{11, 0, 10, 10},
                                           ValueCase{4, 0, 0, 0}, ValueCase{-7, -10, -5, -7}));

TEST_F(ControlTest, LoweringTheMaximumPullsTheValueIn) {
  TbxControlHandle s = make(kTbxScrollBarProc, {10, 10, 110, 26}, 8, 0, 10);
  // The value 8 no longer fits 0 to 5, so lowering the maximum must also pull it to 5.
  tbx_set_control_max(s, 5);
  EXPECT_EQ(tbx_get_control_value(s), 5);
  EXPECT_EQ(tbx_get_control_max(s), 5);
  EXPECT_EQ(tbx_get_control_min(s), 0);
}

struct PartCase {
  // Vertical first: {195, 8} is 195 down and 8 across, in the arrow at the bottom of the bar.
  ShortPoint point;
  int16_t part;
  int16_t value_after;  // after tbx_handle_control_click from value 50
};

class ScrollParts : public ControlTest, public ::testing::WithParamInterface<PartCase> {};

// A vertical bar 16 wide from 0 to 200: arrows 16 long, view size 20 pages by 20.
TEST_P(ScrollParts, ClickChangesTheValueByPart) {
  TbxControlHandle s = make(kTbxScrollBarProc, {0, 0, 200, 16}, 50, 0, 100);
  tbx_set_control_view_size(s, 20);
  // Testing only names the part under the point; the click below names the same part and also
  // moves the value.
  EXPECT_EQ(tbx_test_control(s, GetParam().point), GetParam().part);
  EXPECT_EQ(tbx_handle_control_click(s, GetParam().point, 0, nullptr), GetParam().part);
  EXPECT_EQ(tbx_get_control_value(s), GetParam().value_after);
}

// From 50, the arrows step by 1 to 49 and 51, and the page areas by the view size of 20 to 30 and
// 70. At 50 of 100 the thumb sits midway, so the point 100 down a bar of 200 hits it, and a click
// without a drag leaves the value alone.
INSTANTIATE_TEST_SUITE_P(Parts, ScrollParts,
                         ::testing::Values(PartCase{{5, 8}, kTbxInUpButton, 49}, PartCase{{195, 8}, kTbxInDownButton, 51},
                                           PartCase{{20, 8}, kTbxInPageUp, 30}, PartCase{{180, 8}, kTbxInPageDown, 70},
                                           PartCase{{100, 8}, kTbxInThumb, 50}));

TEST_F(ControlTest, CheckBoxesToggleAndRadioButtonsTurnOn) {
  TbxControlHandle check = make(kTbxCheckBoxProc, {10, 10, 26, 150}, 0, 0, 1);
  TbxControlHandle radio = make(kTbxRadioButtonProc, {40, 10, 56, 150}, 0, 0, 1);
  ShortPoint in_check{18, 20}, in_radio{48, 20};
  EXPECT_EQ(tbx_handle_control_click(check, in_check, 0, nullptr), kTbxInCheckBox);
  EXPECT_EQ(tbx_get_control_value(check), 1);
  tbx_handle_control_click(check, in_check, 0, nullptr);
  EXPECT_EQ(tbx_get_control_value(check), 0);
  // The radio button is clicked twice to show that a second click does not turn it off, as it does
  // for the check box.
  tbx_handle_control_click(radio, in_radio, 0, nullptr);
  tbx_handle_control_click(radio, in_radio, 0, nullptr);
  EXPECT_EQ(tbx_get_control_value(radio), 1);
  // Tracking alone leaves the value to the caller.
  EXPECT_EQ(tbx_track_mouse_in_control(check, in_check, nullptr), kTbxInCheckBox);
  EXPECT_EQ(tbx_get_control_value(check), 0);
}

TEST_F(ControlTest, DimmedAndHiddenControlsAreNotFound) {
  TbxControlHandle b = make(kTbxPushButtonProc, {10, 10, 30, 90}, 0, 0, 0);
  ShortPoint in{20, 50};
  TbxControlHandle found = nullptr;
  EXPECT_EQ(tbx_find_control(in, w_, &found), kTbxInButton);
  EXPECT_EQ(found, b);
  // Dimmed and hidden differ: both give no part, but a dimmed control is still returned through
  // found, while a hidden one sets found to null.
  tbx_set_control_highlight(b, kTbxHiliteDimmed);
  EXPECT_EQ(tbx_find_control(in, w_, &found), kTbxNoPart);
  EXPECT_EQ(found, b);  // the control is still named
  EXPECT_EQ(tbx_track_mouse_in_control(b, in, nullptr), kTbxNoPart);
  tbx_set_control_highlight(b, kTbxHiliteActive);
  tbx_hide_control(b);
  EXPECT_EQ(tbx_find_control(in, w_, &found), kTbxNoPart);
  EXPECT_EQ(found, nullptr);
  tbx_show_control(b);
  // The button leaves its old place altogether: the new point hits it and the old one finds
  // nothing.
  tbx_move_control(b, 100, 100);
  EXPECT_EQ(tbx_find_control(ShortPoint{110, 110}, w_, &found), kTbxInButton);
  EXPECT_EQ(tbx_find_control(in, w_, &found), kTbxNoPart);
}

// An action is a plain function pointer, so the parts it receives are gathered in a global that
// the test clears first.
std::vector<int16_t> g_action_parts;
void record_action(TbxControlHandle, int16_t part) { g_action_parts.push_back(part); }

TEST_F(ControlTest, TrackingCallsTheActionWithThePressedPartAndUnhighlights) {
  TbxControlHandle s = make(kTbxScrollBarProc, {0, 0, 200, 16}, 50, 0, 100);
  g_action_parts.clear();
  EXPECT_EQ(tbx_track_mouse_in_control(s, ShortPoint{195, 8}, record_action), kTbxInDownButton);
  EXPECT_EQ(g_action_parts, (std::vector<int16_t>{kTbxInDownButton}));
  EXPECT_EQ(s->contrlHilite, 0);
  // 250 is below the bar, which ends at 200, so the press starts on no part.
  EXPECT_EQ(tbx_track_mouse_in_control(s, ShortPoint{250, 8}, record_action), kTbxNoPart);
}

// A click's action (a nested dialog, a long run) comes after the tracking: by then the screen
// shows the control let go, not the pressed look the tracking last presented.
TEST_F(ControlTest, AClickedButtonIsShownLetGoWhenItsTrackingEnds) {
  TbxControlHandle b = make(kTbxPushButtonProc, {10, 10, 40, 90}, 0, 0, 0);
  tbx_draw_control(b);
  tbx::present_window(w_);
  desktop.run_until_idle();
  // The window's content is at (100, 100); a row across the button's inside, clear of its title.
  auto shown = [&] {
    std::vector<uint32_t> row;
    // The button covers x 110 to 190 and y 110 to 140 on the screen, so this row runs 4 pixels
    // below its top edge. The mask drops the top byte, which is not part of the colour.
    for (int x = 112; x < 188; ++x) row.push_back(desktop.screen_pixel({x, 114}) & 0xFFFFFF);
    return row;
  };
  // Taken before any press, as the look the button must return to.
  const std::vector<uint32_t> let_go = shown();
  using plat::test::ms;
  // Presses at 5 ms and releases 80 ms later. The screen point (150, 125) is the local point {25,
  // 50} given to the tracking call.
  desktop.input().at(ms(5)).move_to(POINT{150, 125}).press(plat::test::Button::Left).after(ms(80)).release(
      plat::test::Button::Left);
  // Moves past the press but not the release, so the button is already down when tracking starts
  // and is let go while it runs.
  desktop.clock().advance(ms(10));
  EXPECT_EQ(tbx_track_mouse_in_control(b, ShortPoint{25, 50}, nullptr), kTbxInButton);
  desktop.run_until_idle();
  EXPECT_EQ(shown(), let_go);
}

TEST_F(ControlTest, TabsTakeTheirTitlesAndChooseByPart) {
  TbxControlHandle tabs = make(kTbxSmallTabsProc, {10, 10, 150, 250}, 0, 0, 3);
  // Tabs count from 1, so the starting value 0 becomes 1.
  EXPECT_EQ(tbx_get_control_value(tabs), 1);
  TbxTabInfo info;
  // The name starts with its length, followed by the characters without a closing zero.
  info.name[0] = 4;
  std::memcpy(info.name + 1, "Page", 4);
  EXPECT_EQ(tbx_set_control_data(tabs, 2, kTbxTabInfoTag, sizeof info, &info), kTbxNoErr);
  // The maximum of 3 is the number of tabs, so tab 4 is refused. An unknown tag is refused too,
  // even for a tab that exists.
  EXPECT_EQ(tbx_set_control_data(tabs, 4, kTbxTabInfoTag, sizeof info, &info), kTbxParamErr);
  EXPECT_EQ(tbx_set_control_data(tabs, 1, fourcc("xxxx"), sizeof info, &info), kTbxParamErr);
  ShortRect content;
  tbx_get_tab_content_rect(tabs, &content);
  EXPECT_GT(content.top, 10);
  EXPECT_LE(content.bottom, 150);
  // The second of three tabs spans 90..170.
  EXPECT_EQ(tbx_handle_control_click(tabs, ShortPoint{15, 120}, 0, nullptr), 2);
  // The strip is 240 wide from 10 to 250, so each tab takes 80, and 120 across falls in the
  // second.
  EXPECT_EQ(tbx_get_control_value(tabs), 2);
}

TEST_F(ControlTest, BackgroundColourErasesControls) {
  // Setting the colour returns the previous one. The second call uses that to put the old colour
  // back and read the new one, so the third has to set it again before drawing.
  COLORREF before = TBX_SetBackgroundColor(RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(TBX_SetBackgroundColor(before), RGB(0x10, 0x20, 0x30));
  TBX_SetBackgroundColor(RGB(0x10, 0x20, 0x30));
  TbxControlHandle sep = make(kTbxPushButtonProc, {10, 10, 40, 90}, 0, 0, 0);
  tbx_draw_control(sep);
  tbx::present_window(w_);
  desktop.run_until_idle();
  // Inside the button's rounded frame but clear of its title; the window's content is at (100, 100).
  EXPECT_EQ(desktop.screen_pixel({114, 114}) & 0xFFFFFF, 0x102030u);
  // The colour outlives this window, so it is put back for the tests that follow.
  TBX_SetBackgroundColor(before);
}

TEST_F(ControlTest, ThemeWrappersFollowTheThemeSwitch) {
  EXPECT_FALSE(tbx_theme_active());
  EXPECT_FALSE(VyrIsThemeActive());
  // With the look off the data measures the classic push button.
  TbxThemeData classic = VyrOpenThemeData(nullptr, L"Button");
  ASSERT_NE(classic, nullptr);
  SIZE push{};
  EXPECT_EQ(VyrGetThemePartSize(classic, nullptr, 1, 1, nullptr, 1, &push), S_OK);
  EXPECT_EQ(push.cy, 23);
  EXPECT_FALSE(VyrIsThemeBackgroundPartiallyTransparent(classic, 1, 1));
  VyrCloseThemeData(classic);
  // The switch is shared by the whole process, and the handle opened under the classic look is
  // closed before it changes. The test turns it off again at the end.
  tbx_set_theme_active(true);
  TbxThemeData theme = VyrOpenThemeData(nullptr, L"Button");
  ASSERT_NE(theme, nullptr);
  // Not every class has theme data: this one gives null even with the theme on, so callers must
  // check the handle.
  EXPECT_EQ(VyrOpenThemeData(nullptr, L"Scrollbar"), nullptr);
  SIZE size{};
  EXPECT_EQ(VyrGetThemePartSize(theme, nullptr, 3, 5, nullptr, 1, &size), S_OK);
  EXPECT_EQ(size.cx, 13);
  // The themed push button has a size too: 23 high, and 75 wide as the button computes it.
  EXPECT_EQ(VyrGetThemePartSize(theme, nullptr, 1, 1, nullptr, 1, &size), S_OK);
  EXPECT_EQ(size.cy, 23);
  EXPECT_TRUE(VyrIsThemeBackgroundPartiallyTransparent(theme, 1, 1));
  EXPECT_EQ(VyrCloseThemeData(theme), S_OK);
  tbx_set_theme_active(false);
}

}  // namespace

namespace {

TEST_F(ControlTest, ColourPickerTakesTheQueuedColour) {
  RgbColor16 start{1, 2, 3}, out{9, 9, 9};
  // Answers are used in the order they are queued: item 1 accepts with the colour given, item 2
  // cancels. The colour comes back with all 16 bits, so 0x8000 stays 0x8000.
  tbxtest_push_color_answer(1, RgbColor16{0xFFFF, 0x8000, 0});
  EXPECT_TRUE(tbx_pick_color(ShortPoint{40, 40}, tbxtest::PStr("Paper colour"), &start, &out));
  EXPECT_EQ(out.red, 0xFFFF);
  EXPECT_EQ(out.green, 0x8000);
  EXPECT_EQ(out.blue, 0);
  tbxtest_push_color_answer(2, RgbColor16{});
  EXPECT_FALSE(tbx_pick_color(ShortPoint{40, 40}, nullptr, &start, &out));
  EXPECT_EQ(out.red, 0xFFFF);  // untouched when cancelled
  EXPECT_EQ(tbxtest_shown_dialogs().front().text, "Paper colour");
  // Both queued answers are used up, so a third picker throws instead of waiting for a user.
  EXPECT_THROW(tbx_pick_color(ShortPoint{40, 40}, nullptr, &start, &out), TbxUnexpectedModal);
}

// Without an answer of its own the picker is the layer's colour chooser, titled with the prompt:
// its 8-bit channels come back widened, and its cancel leaves the colour as it was.
TEST_F(ControlTest, ColourPickerIsTheColourChooserTitledWithThePrompt) {
  // The queue is shared, so it is emptied first; otherwise a leftover answer would be taken before
  // the ones pushed here.
  plat::common_dialog_answers().clear();
  RgbColor16 start{0x1212, 0x3434, 0x5656}, out{9, 9, 9};
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::Color, L"", 0, RGB(255, 128, 0), {}, false});
  EXPECT_TRUE(tbx_pick_color(ShortPoint{40, 40}, tbxtest::PStr("Grout colour"), &start, &out));
  EXPECT_EQ(out.red, 0xFFFF);
  // Widening repeats the byte in both halves: 128 is 0x80 and becomes 0x8080, and 255 becomes
  // 0xFFFF.
  EXPECT_EQ(out.green, 0x8080);
  EXPECT_EQ(out.blue, 0);
  plat::common_dialog_answers().push({plat::CommonDialogAnswer::Kind::Cancel, L"", 0, 0, {}, false});
  EXPECT_FALSE(tbx_pick_color(ShortPoint{0, 0}, nullptr, &start, &out));
  EXPECT_EQ(out.green, 0x8080);
  const std::vector<plat::CommonDialogRecord> shown = plat::common_dialog_answers().shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, L"color");
  EXPECT_EQ(shown[0].title, L"Grout colour");
  EXPECT_EQ(shown[1].title, L"Color");  // no prompt: the chooser's own title
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
}

}  // namespace

namespace {

// A picture button shows the picture its maximum names, centred; a missing picture leaves the
// button plain.
TEST_F(ControlTest, PictureButtonsDrawThePictureTheirMaximumNames) {
  const int16_t file = tbxtest::open_new_resource_file(tbxtest::test_folder("picture-button-"), "p.rsr", 4);
  ASSERT_GT(file, 0);
  // A 10 x 10 red square recorded as a picture.
  ShortRect frame{0, 0, 10, 10};
  // Drawing from here until the recording ends goes into the picture, which must be finished
  // before it is stored as a resource.
  TbxHandle picture = tbx_open_picture(&frame);
  ASSERT_NE(picture, nullptr);
  const RgbColor16 red{0xFFFF, 0, 0};
  tbx_set_fore_color(&red);
  tbx_fill_rect(&frame);
  tbx_end_picture_recording();
  tbx_add_resource_to_file(picture, fourcc("PICT"), 805, tbxtest::PStr("square"));
  ASSERT_EQ(tbx_last_resource_result(), 0);
  const ShortRect left{10, 10, 36, 36}, right{10, 50, 36, 76};
  // The maximum, 805, is the resource number of the picture just added, not a limit on the value.
  // The second button names 806, which was never added to the file.
  TbxControlHandle with = tbx_new_control(w_, &left, tbxtest::PStr(""), true, 0, 3, 805, kTbxPictureButtonProc, 0);
  TbxControlHandle without = tbx_new_control(w_, &right, tbxtest::PStr(""), true, 0, 3, 806, kTbxPictureButtonProc, 0);
  tbx_draw_control(with);
  tbx_draw_control(without);
  tbx::present_window(w_);
  desktop.run_until_idle();
  // The window's content is at (100, 100); the buttons' centres at (23, 23) and (63, 23).
  EXPECT_EQ(desktop.screen_pixel({123, 123}) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(desktop.screen_pixel({163, 123}) & 0xFFFFFF, 0xFF0000u);
  // Closed only after the pixels are read, because the picture drawn on the button comes from this
  // file.
  tbx_close_resource_file(file);
}

}  // namespace
