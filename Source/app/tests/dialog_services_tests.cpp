/*
 * Feeds hand-made events to dialog_handle_event and checks the helpers that create dialogs, place
 * windows and read modifier keys. The DialogEvents fixture builds one dialog with overlapping,
 * disabled and hidden items. Each event gives two answers there, the return value and the item
 * number, and they can disagree. The other tests set up their own Desktop, and the parameterized
 * ones run once for each listed case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/dialogs/dialog_services.h"
#include "shell_test_fixture.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_textedit.h"
#include "tbx_window.h"
#include "user_constants.h"

namespace {

using apptest::pstr;

// The text comes back as a Pascal string: byte 0 holds the length and the characters follow, so
// 256 bytes fit the longest possible text of 255.
std::string item_text(TbxDialogPtr dialog, int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  unsigned char text[256] = {};
  tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// A 300 x 200 dialog: 1 button, 2 disabled static text over 3 (edit), 4 edit, 5 disabled edit,
// 6 hidden edit, 7 check box.
class DialogEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = apptest::empty_dialog(kTbxDocumentProc);
    ASSERT_NE(dialog_, nullptr);
    tbx::append_item(dialog_, kTbxButtonItem, ShortRect{160, 220, 180, 290}, pstr("OK"));
    tbx::append_item(dialog_, kTbxStaticTextItem | kTbxItemDisabled, ShortRect{10, 10, 40, 150}, pstr("Label"));
    tbx::append_item(dialog_, kTbxEditTextItem, ShortRect{20, 10, 36, 100}, pstr("one"));
    tbx::append_item(dialog_, kTbxEditTextItem, ShortRect{50, 10, 66, 100}, pstr("two"));
    tbx::append_item(dialog_, kTbxEditTextItem | kTbxItemDisabled, ShortRect{80, 10, 96, 100}, pstr("off"));
    // An item counts as hidden by its position: its left edge is moved to kTbxHiddenItemLeft while
    // its width stays 90.
    tbx::append_item(dialog_, kTbxEditTextItem, ShortRect{110, kTbxHiddenItemLeft, 126, kTbxHiddenItemLeft + 90},
                     pstr("gone"));
    tbx::append_item(dialog_, kTbxCheckItem, ShortRect{140, 10, 156, 100}, pstr("Check"));
    tbx_show_window(dialog_);
  }
  void TearDown() override {
    // The port is cleared while the dialog still exists, so the current port never points into a
    // freed dialog.
    tbx_set_current_port(nullptr);
    if (dialog_) tbx_free_dialog(dialog_);
  }
  bool send(uint16_t what, uintptr_t message, ShortPoint where = {}, uint16_t modifiers = 0) {
    TbxEventRecord event;
    event.what = what;
    event.message = message;
    event.where = where;
    event.modifiers = modifiers;
    // Clearing the result first means a nonzero item_ can only come from this event, not from an
    // earlier one.
    item_ = 0;
    return dialog_handle_event(&event, dialog_, &item_);
  }
  // The edit field index counts from 0 and item numbers from 1, hence the added one.
  int16_t current_edit_item() const { return static_cast<int16_t>(tbx_dialog_edit_field(dialog_) + 1); }

  plat::test::Desktop desktop;
  TbxDialogPtr dialog_ = nullptr;
  int16_t item_ = 0;
};

// The point v 25, h 20 lies in both item 2 (10 to 40 down, 10 to 150 across) and item 3 (20 to 36
// down, 10 to 100 across). Item 2 comes first and is disabled, so item 3 is not tried and editing
// stays in item 4.
TEST_F(DialogEvents, DisabledItemAboveAnEditItemEndsTheSearch) {
  tbx_select_item_text(dialog_, 4, 0, 0);
  EXPECT_FALSE(send(kTbxMouseDown, 0, ShortPoint{25, 20}));
  EXPECT_EQ(item_, 0);
  EXPECT_EQ(current_edit_item(), 4);
}

TEST_F(DialogEvents, ClickInAnotherEditItemMovesTheRecordAndKeepsEachText) {
  tbx_select_item_text(dialog_, 3, 0, 0);
  EXPECT_TRUE(send(kTbxMouseDown, 0, ShortPoint{58, 20}));
  EXPECT_EQ(item_, 4);
  EXPECT_EQ(current_edit_item(), 4);
  // The key goes to the item just clicked. "two" grows from 3 to 4 characters, which shows that x
  // was inserted and replaced nothing.
  EXPECT_TRUE(send(kTbxKeyDown, 'x'));
  EXPECT_EQ(item_text(dialog_, 3), "one");
  EXPECT_NE(item_text(dialog_, 4).find('x'), std::string::npos);
  EXPECT_EQ(item_text(dialog_, 4).size(), 4u);
}

// The two answers differ here: the item number is still set to 7, but the return value is false.
TEST_F(DialogEvents, InactiveControlIsHitButReportsNothing) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog_, 7, nullptr, &handle, nullptr);
  tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), 255);
  EXPECT_FALSE(send(kTbxMouseDown, 0, ShortPoint{148, 20}));
  EXPECT_EQ(item_, 7);
}

TEST_F(DialogEvents, ClickOutsideEveryItemHitsNothing) {
  EXPECT_FALSE(send(kTbxMouseDown, 0, ShortPoint{190, 5}));
  EXPECT_EQ(item_, 0);
}

TEST_F(DialogEvents, TabSkipsDisabledAndHiddenItemsAndWraps) {
  tbx_select_item_text(dialog_, 3, 0, 0);
  EXPECT_TRUE(send(kTbxKeyDown, 9));
  EXPECT_EQ(current_edit_item(), 4);
  TbxTextEditHandle te = tbx_dialog_text_edit(dialog_);
  // Tab selects the whole text of the item it reaches, here the 3 characters of "two".
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 3);
  // A repeating Tab must move on just as the first press does.
  EXPECT_TRUE(send(kTbxAutoKey, 9));
  EXPECT_EQ(current_edit_item(), 3);  // past 5 (disabled) and 6 (hidden), round to the start
  EXPECT_EQ(item_text(dialog_, 4), "two");
}

TEST_F(DialogEvents, KeysWithoutAnEditItemAreLeftAlone) {
  TbxDialogPtr plain = tbx::make_dialog(ShortRect{10, 10, 60, 60}, kTbxDocumentProc, pstr("P"), false, 0, nullptr,
                                        0, kTbxInFront, 0);
  tbx::append_item(plain, kTbxButtonItem, ShortRect{10, 10, 30, 40}, pstr("OK"));
  TbxEventRecord event;
  event.what = kTbxKeyDown;
  event.message = 'a';
  int16_t item = 0;
  EXPECT_FALSE(dialog_handle_event(&event, plain, &item));
  event.what = kTbxMouseDown;
  EXPECT_FALSE(dialog_handle_event(&event, plain, &item));  // no point of an item
  tbx_free_dialog(plain);
}

TEST(DialogEventsAlone, TabWithASingleEditItemSelectsItAgain) {
  plat::test::Desktop desktop;
  TbxDialogPtr d = tbx::make_dialog(ShortRect{10, 10, 100, 200}, kTbxDocumentProc, pstr("S"), false, 0, nullptr, 0,
                                    kTbxInFront, 0);
  tbx::append_item(d, kTbxEditTextItem, ShortRect{10, 10, 26, 100}, pstr("12345"));
  // The caret starts between characters 2 and 3, so a selection of 0 to 5 proves that Tab selected
  // the text anew even though the item stayed the same.
  tbx_select_item_text(d, 1, 2, 2);
  TbxEventRecord event;
  event.what = kTbxKeyDown;
  event.message = 9;
  int16_t item = 0;
  EXPECT_TRUE(dialog_handle_event(&event, d, &item));
  EXPECT_EQ(tbx_dialog_text_edit(d)->selStart, 0);
  EXPECT_EQ(tbx_dialog_text_edit(d)->selEnd, 5);
  tbx_set_current_port(nullptr);
  tbx_free_dialog(d);
}

TEST(DialogConstruction, MissingTemplateGivesNullAndShowsNothing) {
  plat::test::Desktop desktop;
  EXPECT_EQ(new_dialog_centered(31999, nullptr, kTbxInFront), nullptr);
  EXPECT_EQ(new_dialog_shown(31999, nullptr, kTbxInFront), nullptr);
  // A failed creation must leave no window behind, not merely return null.
  EXPECT_EQ(tbx_front_window(), nullptr);
}

struct PlacementCase {
  int16_t h, v;
  int16_t want_h, want_v;  // kFar: the desktop's far edge minus the window's size
};
// The far edge depends on the desktop size at run time, so the table holds this marker and the
// test works out the real value. It lies far below any expected coordinate in the cases.
constexpr int16_t kFar = -32000;

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, StaysBelowTheMenuBarAndOnTheDesktop) {
  plat::test::Desktop desktop;
  refresh_screen_geometry(get_screen_geometry());
  // The order is top, left, bottom, right, giving a window 200 wide and 100 high; those sizes are
  // subtracted from the far edges below.
  ShortRect bounds{50, 50, 150, 250};
  TbxWindowRecord* w = tbx_new_window(&bounds, pstr("W"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  const PlacementCase& c = GetParam();
  move_window_on_screen(w, c.h, c.v);
  int16_t h = 0, v = 0;
  // The call returns the same h that it stores. The comparison takes h by reference and so reads
  // it after the call has written it.
  EXPECT_EQ(window_global_origin(w, &h, &v), h);
  int16_t want_h = c.want_h == kFar ? static_cast<int16_t>(desktop_bounds.right - 200) : c.want_h;
  int16_t want_v = c.want_v == kFar ? static_cast<int16_t>(desktop_bounds.bottom - 100) : c.want_v;
  // A wanted v of 0 stands for the top limit, which is the menu bar's height and not the screen
  // edge.
  if (c.want_v == 0) want_v = tbx_menu_bar_height();
  EXPECT_EQ(h, want_h);
  EXPECT_EQ(v, want_v);
  EXPECT_EQ(tbx_current_port(), &w->port);
  tbx_set_current_port(nullptr);
  tbx_dispose_window(w);
}

// In turn: a top under the menu bar is pushed down, a negative h is raised to 0, a point far
// outside stops where the whole window still fits, and a point already inside is kept.
INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacement,
                         ::testing::Values(PlacementCase{300, 0, 300, 0}, PlacementCase{-50, 400, 0, 400},
                                           PlacementCase{30000, 30000, kFar, kFar},
                                           PlacementCase{120, 240, 120, 240}));

struct ModifierCase {
  UINT vk;
  uint16_t want;
};

class ModifierKeys : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierKeys, HeldKeyGivesItsBits) {
  plat::test::Desktop desktop;
  EXPECT_EQ(current_modifier_keys(), 0);
  desktop.input().at(plat::test::ms(0)).key_down(GetParam().vk);
  // The scripted press takes effect only once the queue has run, so the modifiers are read after
  // this.
  desktop.run_until_idle();
  EXPECT_EQ(current_modifier_keys(), GetParam().want);
  // Releasing the key keeps it from still being held when the next case expects 0.
  desktop.input().at(plat::test::ms(10)).key_up(GetParam().vk);
  desktop.run_until_idle();
}

// Control sets two bits at once, 0x1000 and 0x0100, while the other two keys set one each.
INSTANTIATE_TEST_SUITE_P(Cases, ModifierKeys,
                         ::testing::Values(ModifierCase{VK_SHIFT, 0x0200}, ModifierCase{VK_CONTROL, 0x1100},
                                           ModifierCase{VK_MENU, 0x0800}));

TEST(ListDefStub, MissingDefinitionGivesNull) {
  plat::test::Desktop desktop;
  EXPECT_EQ(install_list_def_stub(31999, nullptr), nullptr);
}

}  // namespace
