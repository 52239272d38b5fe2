#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/dialogs/legacy_popup.h"
#include "QZStringUTF8.h"
#include "shell_test_fixture.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

using apptest::pstr;

// What the test's user picks from the menu, and where the menu was asked to pop up.
int32_t g_pick = 0;
ShortPoint g_popped_at{};
int16_t g_current_item = 0;
// The item that carried the check mark while the menu was shown (0: none).
int16_t g_marked_when_shown = 0;
int32_t pick(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item) {
  g_popped_at = ShortPoint{top, left};
  g_current_item = item;
  g_marked_when_shown = 0;
  for (int16_t i = 1, n = tbx_count_menu_items(menu); i <= n; ++i)
    if (tbx_get_menu_item_mark(menu, i) == kTbxCheckMark) g_marked_when_shown = i;
  return g_pick;
}

// A dialog at screen (100, 100) with a wide box (item 1), an icon-like box exactly 1.5 times as
// wide as high (item 2), a box too narrow for text (item 3) and a title (item 4).
class Popup : public testing::Test {
 protected:
  void SetUp() override {
    dialog_ = apptest::empty_dialog(kTbxPlainBoxProc);
    ASSERT_NE(dialog_, nullptr);
    tbx::append_item(dialog_, kTbxUserItem, ShortRect{10, 10, 30, 150}, pstr(""));
    tbx::append_item(dialog_, kTbxUserItem, ShortRect{50, 10, 70, 40}, pstr(""));
    tbx::append_item(dialog_, kTbxUserItem, ShortRect{90, 10, 110, 35}, pstr(""));
    tbx::append_item(dialog_, kTbxStaticTextItem, ShortRect{10, 160, 30, 250}, pstr("Kind"));
    tbx_show_window(dialog_);
    menu_ = tbx_create_menu(300, pstr("Kinds"));
    tbx_append_menu_item(menu_, pstr("Alpha;Beta;Gamma"));
    saved_tracker_ = popup_menu_tracker();
    popup_menu_tracker() = pick;
    g_pick = 0;
  }
  void TearDown() override {
    popup_menu_tracker() = saved_tracker_;
    dispose_dialog_popups(dialog_);
    tbx_free_menu(menu_);
    tbx_set_current_port(nullptr);
    tbx_free_dialog(dialog_);
  }
  void attach(LegacyPopup& p, int16_t item, int16_t title_item = -1, int16_t menu_id = -1) {
    popup_attach(&p, tbx_selected_resource_file(), dialog_, 0, item, title_item, menu_id, menu_, &value_, nullptr,
                 1, 0);
  }
  int16_t mark(int16_t item) { return tbx_get_menu_item_mark(menu_, item); }
  // How many pixels of the rectangle (local) are darker than mid grey once presented.
  int dark_pixels(const ShortRect& r) {
    tbx::present_window(dialog_);
    HDC dc = GetDC(tbx_get_native_window(dialog_));
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) n += (GetPixel(dc, h, v) & 0xFF) < 0x80;
    ReleaseDC(tbx_get_native_window(dialog_), dc);
    return n;
  }

  plat::test::Desktop desktop;
  TbxDialogPtr dialog_ = nullptr;
  TbxMenuHandle menu_ = nullptr;
  int16_t value_ = 1;
  PopupMenuTracker saved_tracker_ = nullptr;
  // The dialog chains its pop-up records until TearDown disposes of them, so they must outlive
  // the test body.
  LegacyPopup first_, second_;
};

TEST_F(Popup, AttachingChainsTheRecordsAndMarksTheChosenItem) {
  LegacyPopup& a = first_;
  LegacyPopup& b = second_;
  value_ = 2;
  attach(a, 1);
  attach(b, 2);
  EXPECT_EQ(tbx_window_object(dialog_), &b);
  EXPECT_EQ(b.next, &a);
  EXPECT_EQ(a.flags, 0);
  EXPECT_EQ(a.enabled, 1);
  EXPECT_EQ(a.box_rect.right, 150);
  EXPECT_EQ(mark(2), kTbxCheckMark);
  EXPECT_EQ(mark(1), kTbxNoMark);
  int16_t kind = -1;
  void* proc = nullptr;
  tbx_get_dialog_item(dialog_, 1, &kind, &proc, nullptr);
  EXPECT_EQ(kind, kTbxUserItem);
  EXPECT_EQ(proc, reinterpret_cast<void*>(&popup_user_item_proc));
  clear_dialog_popups(dialog_);
  EXPECT_EQ(tbx_window_object(dialog_), nullptr);
}

TEST_F(Popup, AWideBoxPopsAtItsCornerAndMovesTheMark) {
  LegacyPopup& p = first_;
  attach(p, 1, 4);
  g_pick = 300 << 16 | 3;
  EXPECT_TRUE(popup_track_click(&p));
  EXPECT_EQ(value_, 3);
  EXPECT_EQ(g_popped_at.v, 110);
  EXPECT_EQ(g_popped_at.h, 110);
  EXPECT_EQ(g_current_item, 1);
  EXPECT_EQ(mark(3), kTbxCheckMark);
  EXPECT_EQ(mark(1), kTbxNoMark);
}

TEST_F(Popup, ABoxOneAndAHalfTimesAsWideAsHighIsNarrow) {
  LegacyPopup& p = first_;
  attach(p, 2);
  g_pick = 300 << 16 | 2;
  EXPECT_TRUE(popup_track_click(&p));
  EXPECT_EQ(value_, 2);
  EXPECT_EQ(g_popped_at.v, 150);
  EXPECT_EQ(g_popped_at.h, 141);  // right of the box
  EXPECT_EQ(mark(1), kTbxCheckMark);  // narrow boxes keep their marks
  EXPECT_EQ(mark(2), kTbxNoMark);
}

TEST_F(Popup, PopUpsSharingAMenuEachShowItTickedAtTheirOwnItem) {
  int16_t other = 3;
  value_ = 2;
  attach(first_, 1);
  popup_attach(&second_, tbx_selected_resource_file(), dialog_, 0, 2, -1, -1, menu_, &other, nullptr, 1, 0);
  EXPECT_EQ(mark(3), kTbxCheckMark);  // the last one attached marked the shared menu
  g_pick = 0;
  EXPECT_FALSE(popup_track_click(&first_));
  EXPECT_EQ(g_marked_when_shown, 2);
  EXPECT_FALSE(popup_track_click(&second_));
  EXPECT_EQ(g_marked_when_shown, 3);
}

TEST_F(Popup, TheCurrentItemOrNoChoiceChangesNothing) {
  LegacyPopup& p = first_;
  attach(p, 1);
  for (int32_t choice : {300 << 16 | 1, 0}) {
    g_pick = choice;
    EXPECT_FALSE(popup_track_click(&p));
    EXPECT_EQ(value_, 1);
  }
  popup_disable(&p);
  g_pick = 300 << 16 | 2;
  EXPECT_FALSE(popup_track_click(&p));
  EXPECT_EQ(value_, 1);
}

TEST_F(Popup, TextIsDrawnOnlyInEnabledBoxesWideEnoughForIt) {
  LegacyPopup& wide = first_;
  LegacyPopup& narrow = second_;
  attach(wide, 1);
  attach(narrow, 3);
  popup_user_item_proc(dialog_, 1);
  popup_user_item_proc(dialog_, 3);
  const ShortRect wide_inside{12, 12, 27, 147};
  const ShortRect narrow_inside{92, 12, 107, 32};
  EXPECT_GT(dark_pixels(wide_inside), 10);
  EXPECT_EQ(dark_pixels(narrow_inside), 0);  // 25 - 5 is not more than 20
  popup_disable(&wide);
  popup_draw(&wide);
  EXPECT_EQ(dark_pixels(wide_inside), 0);  // an empty box framed in grey
  TQZStringUTF8 text;
  popup_current_item_text(&wide, text);
  EXPECT_EQ(text.Bytes(), "Alpha");
}

TEST_F(Popup, ReleasingFreesAMenuThatIsNoResource) {
  LegacyPopup& p = first_;
  TbxMenuHandle own = tbx_create_menu(301, pstr("Own"));
  tbx_append_menu_item(own, pstr("One;Two"));
  popup_attach(&p, tbx_selected_resource_file(), dialog_, 0, 1, -1, 301, own, &value_, nullptr, 0, 0);
  EXPECT_EQ(tbx_find_menu(301), own);  // installed among the pop-up menus
  dispose_dialog_popups(dialog_);
  EXPECT_EQ(p.menu, nullptr);
  EXPECT_EQ(p.menu_id, -1);
  EXPECT_EQ(tbx_find_menu(301), nullptr);
  EXPECT_EQ(tbx_window_object(dialog_), nullptr);
}

// A dialog that could not open, or failed before its pop-up was attached, gives its menu back
// itself: a menu made in memory (a preset menu, or a loaded one with items appended) is freed, or
// each such run would keep one.
TEST(DialogPopupMenu, ReleasingAMenuNoPopUpTookFreesItAndClearsTheHandle) {
  plat::test::Desktop desktop;
  TbxMenuHandle menu = tbx_create_menu(302, pstr("Presets"));
  tbx_append_menu_item(menu, pstr("Soft;Hard"));
  tbx_install_menu(menu, -1);
  TbxMenuHandle held = menu;
  release_dialog_popup_menu(302, held, false);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(tbx_find_menu(302), nullptr);
  EXPECT_FALSE(tbx_is_handle(menu));
}

// A dialog whose item 1 (a button in the template) its 'TBXD' resource 600 marks as a native
// pop-up control.
class NativePopup : public testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    ref_ = tbxtest::open_new_resource_file(tbxtest::test_folder("popup-"), "popups.rsr", 4);
    ASSERT_GE(ref_, 0);
    // i16 unread, i16 count 1, then item 1 with flags 1 (machine order, as the layer hands it).
    const uint8_t table[] = {0, 0, 1, 0, 1, 0, 0, 1};
    TbxHandle h = tbx_alloc_handle(sizeof table);
    std::memcpy(*h, table, sizeof table);
    tbx_add_resource_to_file(h, fourcc("TBXD"), 600, nullptr);
    // One button item at (10, 10)-(30, 150), in the template's stored order.
    const uint8_t items[] = {0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 30, 0, 150, kTbxButtonItem, 0};
    dialog_ = tbx::make_dialog(ShortRect{100, 100, 300, 400}, kTbxPlainBoxProc, pstr("N"), false, 0, items,
                               sizeof items, kTbxInFront, 600);
    ASSERT_NE(dialog_, nullptr);
    menu_ = tbx_create_menu(320, pstr("Native"));
    tbx_append_menu_item(menu_, pstr("One;Two;Three"));
  }
  void TearDown() override {
    dispose_dialog_popups(dialog_);
    tbx_free_dialog(dialog_);
    tbx_free_menu(menu_);
    if (ref_ >= 0) tbx_close_resource_file(ref_);
    tbx_set_current_port(nullptr);
  }
  plat::test::Desktop desktop;
  int16_t ref_ = -1;
  TbxDialogPtr dialog_ = nullptr;
  TbxMenuHandle menu_ = nullptr;
  int16_t value_ = 1;
  LegacyPopup first_;  // chained to the dialog until TearDown
};

TEST_F(NativePopup, TheControlKeepsTheVariableAndADisabledChoiceIsSetBack) {
  LegacyPopup& p = first_;
  popup_attach(&p, ref_, dialog_, 600, 1, -1, 320, menu_, &value_, nullptr, 1, 0);
  EXPECT_EQ(p.flags, kPopupNative | kPopupMenuOwned);
  EXPECT_EQ(tbx_get_dialog_item_value(dialog_, 1), 1);
  tbx_disable_menu_item(menu_, 2);
  tbx_set_dialog_item_value(dialog_, 1, 2);
  EXPECT_FALSE(popup_track_click(&p));
  EXPECT_EQ(tbx_get_dialog_item_value(dialog_, 1), 1);
  tbx_set_dialog_item_value(dialog_, 1, 3);
  EXPECT_TRUE(popup_track_click(&p));
  EXPECT_EQ(value_, 3);
  value_ = 1;
  popup_sync_marks(&p, 0);
  EXPECT_EQ(tbx_get_dialog_item_value(dialog_, 1), 1);
  popup_release_menu(&p);  // the control's menu stays
  EXPECT_EQ(p.menu, menu_);
}

TEST(LabelMetrics, NoteLabelWidthKeepsTheWidest) {
  plat::test::Desktop desktop;
  TbxCGrafPort port{};
  tbx_open_port(&port);
  widest_label_width = 0;
  const int16_t wide = measure_text_in_font(pstr("A much wider label"), 0, 12);
  const int16_t narrow = measure_text_in_font(pstr("Ab"), 0, 12);
  EXPECT_GT(wide, narrow);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  EXPECT_EQ(measure_text_in_font(pstr("Ab"), 3, 9), measure_text_in_font(pstr("Ab"), 3, 9));
  EXPECT_EQ(port.txSize, 12);  // the port's size stays
  note_label_width(-7777, 1, 0, 12);  // a missing text measures its "~key~" form
  const int16_t first = widest_label_width;
  EXPECT_GT(first, 0);
  note_label_width(-7777, 1, 0, 9);
  EXPECT_EQ(widest_label_width, first);  // smaller does not lower it
  tbx_close_port(&port);
  tbx_set_current_port(nullptr);
}

}  // namespace
