#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tbx_alert.h"
#include "tbx_dialog_fixture.h"
#include "tbx_rect.h"
#include "tbx_theme.h"

namespace {

class DialogTest : public TbxDialogTest {
 protected:
  // A dialog built item by item, OK and Cancel as its first two items on the row at buttons_top.
  static TbxDialogPtr built_with_ok_and_cancel(int16_t bottom, int16_t buttons_top) {
    TbxDialogPtr d = tbx::make_dialog(ShortRect{40, 40, bottom, 340}, kTbxShadowBoxProc, nullptr, false, 0, nullptr,
                                      0, kTbxInFront, 0);
    if (!d) return nullptr;
    const int16_t buttons_bottom = static_cast<int16_t>(buttons_top + 20);
    tbx::append_item(d, kTbxButtonItem, ShortRect{buttons_top, 210, buttons_bottom, 280}, tbxtest::PStr("OK"));
    tbx::append_item(d, kTbxButtonItem, ShortRect{buttons_top, 130, buttons_bottom, 200}, tbxtest::PStr("Cancel"));
    return d;
  }
  TbxDialogPtr shown(int16_t id = 300) {
    TbxDialogPtr d = tbx_new_dialog(id, nullptr, kTbxInFront);
    if (!d) return nullptr;
    tbx_show_window(d);
    tbx_select_window(d);
    tbx_set_current_port(&d->port);
    return d;
  }
  // How many pixels of the item are darker than mid grey on the screen.
  int ink_on_screen(TbxDialogPtr d, int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    ShortRect content{};
    tbx_window_screen_rect(d, kTbxContentRect, &content);
    int n = 0;
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x)
        n += (desktop.screen_pixel({content.left + x, content.top + y}) & 0xFF) < 0x80;
    return n;
  }
  // Modal steps until `last` is hit (at most `limit` steps); the items hit, in order.
  static std::vector<int16_t> steps_until(int16_t last, int limit = 10) {
    std::vector<int16_t> hits;
    for (int i = 0; i < limit; ++i) {
      int16_t item = 0;
      tbx_run_modal_dialog_step(nullptr, &item);
      hits.push_back(item);
      if (item == last) break;
    }
    return hits;
  }
};

TEST_F(DialogTest, TemplateGivesAHiddenDialogWithItsItems) {
  TbxDialogPtr d = tbx_new_dialog(300, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->visible, 0);
  EXPECT_EQ(d->windowKind, kTbxDialogKind);
  EXPECT_EQ(tbx_count_dialog_items(d), 8);
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r;
  tbx_get_dialog_item(d, 1, &kind, &handle, &r);
  EXPECT_EQ(kind, kTbxButtonItem);
  EXPECT_TRUE(tbx::is_control(handle));
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.left, 220);
  tbx_get_dialog_item(d, 7, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, kTbxEditTextItem | kTbxItemDisabled);
  EXPECT_EQ(item_text(d, 6), "Name:");
  EXPECT_EQ(item_text(d, 1), "OK");
  // The first edit item holds the edit record, its text selected.
  EXPECT_EQ(tbx_dialog_edit_field(d), 2);
  EXPECT_EQ(tbx_dialog_text_edit(d)->selEnd, 5);
  EXPECT_EQ(tbx_new_dialog(999, nullptr, kTbxInFront), nullptr);
}

// A modal box with a title shows it in a drag bar above its content, so it can be read and moved;
// one without a title has no frame to grab.
TEST_F(DialogTest, ATitledModalBoxHasADragBarAndAnUntitledOneNone) {
  struct Case {
    const unsigned char* title;
    int16_t part_above_content;
  };
  static const unsigned char kTitled[] = "\x05" "Entry";  // apart, or the E joins the hex escape
  static const unsigned char kUntitled[] = "";
  for (const Case& c : {Case{kTitled, kTbxInDrag}, Case{kUntitled, 0}}) {
    TbxDialogPtr d = tbx::make_dialog(ShortRect{200, 200, 300, 400}, kTbxPopupProc, c.title, false, 0, nullptr, 0,
                                      kTbxInFront, 0);
    ASSERT_NE(d, nullptr);
    tbx_show_window(d);
    TbxWindowRecord* found = nullptr;
    EXPECT_EQ(tbx_window_at_point(ShortPoint{197, 300}, &found), c.part_above_content) << c.title[0];
    EXPECT_EQ(tbx_window_at_point(ShortPoint{250, 300}, &found), kTbxInContent) << c.title[0];
    EXPECT_EQ(found, d);
    tbx_free_dialog(d);
  }
}

TEST_F(DialogTest, StaticTextsTakeTheSubstitutionTextsEditTextsKeepTheirs) {
  tbx_set_alert_params(reinterpret_cast<const unsigned char*>("\x05" "Blurs"), nullptr, nullptr, nullptr);
  TbxDialogPtr d = tbx_new_dialog(320, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(item_text(d, 1), "Working on Blurs");
  EXPECT_EQ(item_text(d, 2), "^0");
  tbx_free_dialog(d);
  tbx_set_alert_params(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(DialogTest, ModalDialogTypesTabsAndEndsOnReturn) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  key('x');
  key(9);
  key('y');
  key('z');
  key(8);
  key(13);
  EXPECT_EQ(steps_until(1), (std::vector<int16_t>{3, 4, 4, 4, 4, 1}));
  EXPECT_EQ(item_text(d, 3), "x");
  EXPECT_EQ(item_text(d, 4), "y");
  EXPECT_EQ(tbx_dialog_edit_field(d), 3);
}

// A dialog opened while the person typed in a field of a window outside the layer's list (a dialog
// of the program's own) gives the keyboard back to that field when it goes, not to the main
// window that owns the dialog's window and would be activated after it.
TEST_F(DialogTest, AModalDialogGivesTheKeyboardBackToTheFieldThatHadItWhenItGoes) {
  TbxInitRecord* init = tbx_init_record();
  ASSERT_NE(init, nullptr);
  HWND frame = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
  const HWND saved_main = init->mainWindow;
  init->mainWindow = frame;
  HWND other = CreateWindowExW(0, L"STATIC", L"settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 100, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  HWND field = CreateWindowExW(0, L"EDIT", L"12", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20, other, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(other && field);
  SetActiveWindow(other);
  SetFocus(field);
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(GetFocus(), field);
  key(13);
  EXPECT_EQ(steps_until(1), (std::vector<int16_t>{1}));
  tbx_free_dialog(d);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), field);
  init->mainWindow = saved_main;
  DestroyWindow(other);
  DestroyWindow(frame);
}

// A dialog the layer builds item by item (the colour picker's) takes typing in its first field as
// soon as it shows, its text selected, as a dialog made from a template does.
TEST_F(DialogTest, ADialogBuiltItemByItemTypesIntoItsFirstFieldFromTheStart) {
  TbxDialogPtr d = built_with_ok_and_cancel(190, 115);
  ASSERT_NE(d, nullptr);
  tbx::append_item(d, kTbxStaticTextItem | kTbxItemDisabled, ShortRect{8, 10, 24, 290}, tbxtest::PStr("Colour"));
  for (int16_t top : {35, 59})
    tbx::append_item(d, kTbxEditTextItem, ShortRect{top, 20, static_cast<int16_t>(top + 16), 120},
                     tbxtest::PStr("10794"));
  tbx_show_window(d);
  tbx_select_window(d);
  tbx_set_current_port(&d->port);
  key('7');
  key(9);
  key('8');
  key(13);
  EXPECT_EQ(steps_until(1), (std::vector<int16_t>{4, 5, 5, 1}));
  EXPECT_EQ(item_text(d, 4), "7");
  EXPECT_EQ(item_text(d, 5), "8") << "Tab selects the next field's text";
  tbx_free_dialog(d);
}

// Control with A, X, C and V works the field's text as in any text field: all of it selected, cut,
// and pasted into the next field.
TEST_F(DialogTest, ControlLettersSelectCutCopyAndPasteTheFieldsText) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  key('x');
  key('y');
  key(1 /* Home */);
  key('a', kTbxCmdKey);
  key('c', kTbxCmdKey);
  key(9);
  key('v', kTbxCmdKey);
  key(9);
  key('a', kTbxCmdKey);
  key('x', kTbxCmdKey);
  EXPECT_EQ(steps_until(-1, 10), (std::vector<int16_t>{3, 3, 3, 3, 3, 4, 4, 3, 3, 3}));
  EXPECT_EQ(item_text(d, 4), "xy");
  EXPECT_EQ(item_text(d, 3), "");
  tbx_free_dialog(d);
}

TEST_F(DialogTest, TabSkipsDisabledItemsAndWraps) {
  TbxDialogPtr d = shown();
  tbx_select_item_text(d, 4, 0, 32767);
  key(9);
  EXPECT_EQ(steps_until(3, 1), (std::vector<int16_t>{3}));
  EXPECT_EQ(tbx_dialog_edit_field(d), 2);
  TbxTextEditHandle te = tbx_dialog_text_edit(d);
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 5);
}

// Tab goes forward through the fields and Shift+Tab back, each skipping a disabled field and
// wrapping at its end.
TEST_F(DialogTest, ShiftTabGoesBackThroughTheFieldsInTheOrderTabGoesForward) {
  TbxDialogPtr d = built_with_ok_and_cancel(230, 155);
  ASSERT_NE(d, nullptr);
  for (int16_t top : {11, 35, 59, 83})
    tbx::append_item(d, top == 59 ? kTbxEditTextItem | kTbxItemDisabled : kTbxEditTextItem,
                     ShortRect{top, 20, static_cast<int16_t>(top + 16), 120}, tbxtest::PStr("abc"));
  tbx_show_window(d);
  tbx_select_window(d);
  tbx_set_current_port(&d->port);
  for (int i = 0; i < 3; ++i) key(9);
  for (int i = 0; i < 3; ++i) key(9, kTbxShiftKey);
  EXPECT_EQ(steps_until(0, 6), (std::vector<int16_t>{4, 6, 3, 6, 4, 3}));
  EXPECT_EQ(tbx_dialog_edit_field(d), 2);
  TbxTextEditHandle te = tbx_dialog_text_edit(d);
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 3) << "the field Shift+Tab reaches has its text selected";
  tbx_free_dialog(d);
}

struct KeyCase {
  uint8_t character;
  uint16_t modifiers;
  int16_t item;
};

class StandardKeys : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StandardKeys, HitTheDefaultOrCancelItem) {
  shown();
  key(GetParam().character, GetParam().modifiers);
  int16_t item = 0;
  tbx_run_modal_dialog_step(nullptr, &item);
  EXPECT_EQ(item, GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Keys, StandardKeys,
                         ::testing::Values(KeyCase{13, 0, 1}, KeyCase{3, 0, 1}, KeyCase{27, 0, 2},
                                           KeyCase{'.', kTbxCmdKey, 2}));

TEST_F(DialogTest, ClicksHitEnabledItemsOnly) {
  TbxDialogPtr d = shown();
  click(item_centre(d, 7));  // disabled: no hit
  click(item_centre(d, 5));
  EXPECT_EQ(steps_until(5, 1), (std::vector<int16_t>{5}));
  // The program answers a check box itself.
  EXPECT_EQ(tbx_get_dialog_item_value(d, 5), 0);
  tbx_set_dialog_item_value(d, 5, 1);
  EXPECT_EQ(tbx_get_dialog_item_value(d, 5), 1);
  click(item_centre(d, 4));
  click(item_centre(d, 2));
  EXPECT_EQ(steps_until(2), (std::vector<int16_t>{4, 2}));
  EXPECT_EQ(tbx_dialog_edit_field(d), 3);
}

TEST_F(DialogTest, HiddenItemsAreNotHit) {
  TbxDialogPtr d = shown();
  ShortPoint at = item_centre(d, 1);
  tbx_hide_dialog_item(d, 1);
  ShortRect r;
  tbx_get_dialog_item(d, 1, nullptr, nullptr, &r);
  EXPECT_GE(r.left, kTbxHiddenItemLeft);
  TbxEventRecord e;
  e.what = kTbxMouseDown;
  e.where = at;
  TbxDialogPtr hit_dialog = nullptr;
  int16_t item = 0;
  EXPECT_FALSE(tbx_dialog_handle_event(&e, &hit_dialog, &item));
  EXPECT_EQ(hit_dialog, d);
  // Return no longer reaches the hidden default button.
  e.what = kTbxKeyDown;
  e.message = 13;
  EXPECT_FALSE(tbx_get_standard_dialog_filter()(d, &e, &item));
}

// A pixel of the dialog's port, in its local coordinates.
uint32_t port_pixel(TbxDialogPtr d, int16_t h, int16_t v) {
  const TbxPixMap& pm = **d->port.portPixMap;
  uint32_t row = pm.rowBytesLong ? pm.rowBytesLong : (pm.rowBytes & 0x3FFF);
  auto* base = static_cast<const uint8_t*>(pm.baseAddr);
  return reinterpret_cast<const uint32_t*>(base + (v - pm.bounds.top) * row)[h - pm.bounds.left] & 0xFFFFFF;
}

TEST_F(DialogTest, FirstUpdateKeepsWhatWasDrawnAroundTheItemsAfterShowing) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  // Shown with its face, before any update: a spot far from every item is not the fresh white.
  const RgbColor16 face = tbx::background_color();
  const uint32_t face_pixel = ((face.red >> 8) << 16) | ((face.green >> 8) << 8) | (face.blue >> 8);
  EXPECT_EQ(port_pixel(d, 2, 2), face_pixel);
  // What a dialog draws right after showing, around its default button, as its ring does.
  ShortRect ring;
  tbx_get_dialog_item(d, 1, nullptr, nullptr, &ring);
  tbx_inset_rect(&ring, -4, -4);
  const RgbColor16 red{0xFFFF, 0, 0};
  tbx_set_fore_color(&red);
  tbx_fill_rect(&ring);
  ASSERT_EQ(port_pixel(d, ring.left + 1, ring.top + 1), 0xFF0000u);
  ASSERT_FALSE(tbx_region_is_empty(d->updateRgn));
  TbxEventRecord e{};
  e.what = kTbxUpdateEvent;
  e.message = reinterpret_cast<uintptr_t>(d);
  TbxDialogPtr hit_dialog = nullptr;
  int16_t item = 0;
  tbx_dialog_handle_event(&e, &hit_dialog, &item);
  EXPECT_TRUE(tbx_region_is_empty(d->updateRgn));
  EXPECT_EQ(port_pixel(d, ring.left + 1, ring.top + 1), 0xFF0000u);
  EXPECT_EQ(port_pixel(d, 2, 2), face_pixel);
}

// The pixels of an item's rectangle in the dialog's port, row by row.
std::vector<uint32_t> item_pixels(TbxDialogPtr d, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  std::vector<uint32_t> pixels;
  for (int16_t v = r.top; v < r.bottom; ++v)
    for (int16_t h = r.left; h < r.right; ++h) pixels.push_back(port_pixel(d, h, v));
  return pixels;
}
// How many pixels differ between two takes of one item.
int pixels_changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

// Smoothed text drawn over itself darkens its edges: a label the dialog draws again on an update
// must look as it did, not bolder.
TEST_F(DialogTest, AStaticTextDrawnAgainLooksAsItDidTheFirstTime) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  tbx_draw_dialog(d);
  const std::vector<uint32_t> once = item_pixels(d, 6);
  tbx_update_dialog(d, d->port.visRgn);
  tbx_update_dialog(d, d->port.visRgn);
  EXPECT_EQ(pixels_changed(item_pixels(d, 6), once), 0);
}

// A label rewritten while the program has another font in the dialog's port (left there by what
// it drew of its own) keeps the dialog's font; the port keeps the program's.
TEST_F(DialogTest, ARewrittenStaticTextKeepsTheFontTheDialogDrewItIn) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  tbx_draw_dialog(d);
  const std::vector<uint32_t> drawn = item_pixels(d, 6);
  void* h = nullptr;
  tbx_get_dialog_item(d, 6, nullptr, &h, nullptr);
  tbx_set_text_font(4);
  tbx_set_text_size(9);
  tbx_set_text_style(kTbxBold);
  tbx_set_item_text(h, tbxtest::PStr("Name:"));
  EXPECT_EQ(pixels_changed(item_pixels(d, 6), drawn), 0);
  EXPECT_EQ(d->port.txFont, 4);
  EXPECT_EQ(d->port.txSize, 9);
  EXPECT_EQ(d->port.txFace, kTbxBold);
  // A dialog drawn in a font of its own rewrites its label in that font.
  tbx_draw_dialog(d);
  const std::vector<uint32_t> own = item_pixels(d, 6);
  EXPECT_GT(pixels_changed(own, drawn), 0);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_text_style(0);
  tbx_set_item_text(h, tbxtest::PStr("Name:"));
  EXPECT_EQ(pixels_changed(item_pixels(d, 6), own), 0);
  EXPECT_EQ(d->port.txSize, 12);
}

// A program that copies a pixel map into its dialog sets the port's background to white and may
// leave it so; a label drawn again afterwards still stands on the dialog's face, and the port
// keeps the program's white.
TEST_F(DialogTest, AStaticTextStandsOnTheFaceWhateverBackgroundThePortWasLeftWith) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  tbx_draw_dialog(d);
  const std::vector<uint32_t> drawn = item_pixels(d, 6);
  const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_back_color(&white);
  tbx_update_dialog(d, d->port.visRgn);
  EXPECT_EQ(pixels_changed(item_pixels(d, 6), drawn), 0) << "an update";
  void* h = nullptr;
  tbx_get_dialog_item(d, 6, nullptr, &h, nullptr);
  tbx_set_item_text(h, tbxtest::PStr("Name:"));
  EXPECT_EQ(pixels_changed(item_pixels(d, 6), drawn), 0) << "a rewrite";
  RgbColor16 back{};
  tbx_get_back_color(&back);
  EXPECT_EQ(back.red, 0xFFFF);
  EXPECT_EQ(back.blue, 0xFFFF);
}

std::vector<std::pair<TbxDialogPtr, int16_t>> g_user_draws;
void record_user_item(TbxDialogPtr d, int16_t item) { g_user_draws.push_back({d, item}); }

TEST_F(DialogTest, UserItemsAreDrawnByTheirProcedure) {
  TbxDialogPtr d = shown();
  g_user_draws.clear();
  ShortRect r{5, 5, 15, 15};
  tbx_set_dialog_item(d, 8, kTbxUserItem, reinterpret_cast<void*>(&record_user_item), &r);
  tbx_draw_dialog(d);
  ASSERT_EQ(g_user_draws.size(), 1u);
  EXPECT_EQ(g_user_draws[0], std::make_pair(d, int16_t(8)));
  void* handle = nullptr;
  tbx_get_dialog_item(d, 8, nullptr, &handle, nullptr);
  EXPECT_EQ(handle, reinterpret_cast<void*>(&record_user_item));
}

TEST_F(DialogTest, SetItemTextShowsInTheEditRecord) {
  TbxDialogPtr d = shown();
  void* h = nullptr;
  tbx_get_dialog_item(d, 3, nullptr, &h, nullptr);
  tbx_set_item_text(h, tbxtest::PStr("1234"));
  key('5');
  EXPECT_EQ(steps_until(3, 1), (std::vector<int16_t>{3}));
  EXPECT_EQ(item_text(d, 3), "12345");
}

// A count shown by a dialog that works beside a document changes while the document's port is
// current: the dialog's new text must reach the screen all the same.
TEST_F(DialogTest, AStaticTextSetWhileAnotherWindowIsCurrentReachesTheScreen) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  TbxWindowRecord* document = window(500, 400, 120, 80);
  ASSERT_NE(document, nullptr);
  tbx_draw_dialog(d);
  tbx::present_window(d);
  desktop.run_until_idle();
  void* h = nullptr;
  tbx_get_dialog_item(d, 6, nullptr, &h, nullptr);
  auto ink = [&] { return ink_on_screen(d, 6); };
  const int before = ink();
  ASSERT_GT(before, 0) << "the label is on the screen";
  tbx_set_current_port(&document->port);
  tbx_set_item_text(h, tbxtest::PStr("WWWWWWWW"));
  for (int i = 0; i < 3; ++i) {
    desktop.clock().advance(std::chrono::milliseconds(20));
    next(2);
  }
  EXPECT_GT(ink(), before);
}

// The same count set with the dialog's own port current, in a loop that takes events without
// waiting (a dialog working beside a document): the new text reaches the screen once the queue is
// found empty, though nothing was taken since the dialog was last shown, and though the document
// was made current (its redraw) before that.
TEST_F(DialogTest, AStaticTextSetWhileTheDialogIsCurrentReachesTheScreenOfALoopThatDoesNotWait) {
  for (bool document_current_after : {false, true}) {
    SCOPED_TRACE(document_current_after ? "document current after" : "dialog current after");
    TbxDialogPtr d = shown();
    ASSERT_NE(d, nullptr);
    TbxWindowRecord* document = window(500, 400, 120, 80);
    ASSERT_NE(document, nullptr);
    tbx_select_window(d);
    tbx_draw_dialog(d);
    tbx::present_window(d);
    desktop.run_until_idle();
    // The loop's own work: updates drawn, until nothing is queued.
    TbxEventRecord e;
    auto queue_found_empty = [&] {
      for (int i = 0; i < 20; ++i) {
        if (!tbx_take_next_event(kTbxEveryEvent, &e)) return true;
        TbxDialogPtr which = nullptr;
        int16_t item = 0;
        if (e.what != kTbxUpdateEvent) continue;
        auto* w = reinterpret_cast<TbxWindowRecord*>(e.message);
        if (tbx_is_dialog(w)) {
          tbx_dialog_handle_event(&e, &which, &item);
        } else {
          tbx_begin_window_redraw(w);
          tbx_end_window_redraw(w);
        }
      }
      return false;
    };
    ASSERT_TRUE(queue_found_empty());
    void* h = nullptr;
    tbx_get_dialog_item(d, 6, nullptr, &h, nullptr);
    auto ink = [&] { return ink_on_screen(d, 6); };
    const int before = ink();
    ASSERT_GT(before, 0) << "the label is on the screen";
    tbx_set_current_port(&d->port);
    tbx_set_item_text(h, tbxtest::PStr("WWWWWWWW"));
    if (document_current_after) tbx_set_current_port(&document->port);
    desktop.clock().advance(std::chrono::milliseconds(20));
    ASSERT_TRUE(queue_found_empty());
    desktop.run_until_idle();
    EXPECT_GT(ink(), before);
    tbx_set_current_port(nullptr);
    tbx_dispose_window(document);
    tbx_free_dialog(d);
  }
}

TEST_F(DialogTest, QueuedAnswerEndsTheStepAndIsRecorded) {
  shown();
  tbxtest_push_answer(2);
  EXPECT_EQ(steps_until(2, 1), (std::vector<int16_t>{2}));
  auto seen = tbxtest_shown_dialogs();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, "dialog");
  EXPECT_EQ(seen[0].id, 300);
  EXPECT_NE(seen[0].text.find("Remember"), std::string::npos);
}

TEST_F(DialogTest, ATypedAnswerReplacesTheCurrentEditItemsText) {
  TbxDialogPtr d = shown();
  tbx_select_item_text(d, 3, 0, 32767);
  tbxtest_push_text_answer(1, "Typed");
  EXPECT_EQ(steps_until(1, 1), (std::vector<int16_t>{1}));
  EXPECT_EQ(item_text(d, 3), "Typed");
}

// A window that needs drawing behind a modal dialog (one shown or resized just before it came)
// is drawn by the program's procedure while the dialog waits, not left showing a blank buffer.
TbxWindowRecord* g_behind = nullptr;
bool return_after_behind_update(TbxDialogPtr, TbxEventRecord* event, int16_t*) {
  // A person presses Return once the window behind had its update.
  if (event->what == kTbxUpdateEvent && event->message == reinterpret_cast<uintptr_t>(g_behind))
    tbx::post_event(kTbxKeyDown, 13, 0);
  return false;
}

TEST_F(DialogTest, AWindowBehindAModalDialogIsDrawnByTheModalUpdateProcedure) {
  struct Procedure {
    explicit Procedure(TbxUpdateProc proc) { tbx_set_modal_update_proc(proc); }
    ~Procedure() { tbx_set_modal_update_proc(nullptr); }
  };
  for (TbxUpdateProc proc : {&paint_red_on_update, static_cast<TbxUpdateProc>(nullptr)}) {
    SCOPED_TRACE(proc ? "with a procedure" : "without one");
    g_behind = window(20, 300, 80, 60);
    TbxDialogPtr d = shown();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(tbx_region_is_empty(g_behind->updateRgn));
    Procedure modal(proc);
    int16_t item = 0;
    tbx_run_modal_dialog_step(return_after_behind_update, &item);
    EXPECT_EQ(item, 1);
    // Drawn, or at least marked done, so that its update does not come back on every turn.
    EXPECT_TRUE(tbx_region_is_empty(g_behind->updateRgn));
    EXPECT_EQ(content_pixel(g_behind, 5, 5) == 0xFF0000u, proc != nullptr);
    tbx_free_dialog(d);
    tbx_dispose_window(g_behind);
  }
}

TEST_F(DialogTest, UnansweredModalWaitFailsWithTheDialogsText) {
  shown();
  try {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    FAIL() << "the step returned " << item;
  } catch (const TbxUnexpectedModal& e) {
    EXPECT_NE(std::string(e.what()).find("Name:"), std::string::npos) << e.what();
  }
}

}  // namespace

// A file path has no spaces to break at: a label too long for its rectangle breaks inside the
// word rather than running on over the items beside it.
TEST_F(DialogTest, AStaticTextWithoutSpacesStaysInsideItsRectangle) {
  TbxDialogPtr d = shown();
  ASSERT_NE(d, nullptr);
  void* h = nullptr;
  ShortRect r{};
  tbx_get_dialog_item(d, 6, nullptr, &h, &r);
  tbx_set_item_text(h, tbxtest::PStr("/home/somebody/pictures/Untitled-1"));
  tbx_draw_dialog(d);
  int inside = 0, beyond = 0;
  for (int16_t v = r.top; v < r.bottom; ++v) {
    for (int16_t x = r.left; x < r.right; ++x) inside += (port_pixel(d, x, v) & 0xFF) < 0x80;
    // Between the label and the frame of the field on its right, drawn 3 pixels outside it.
    for (int16_t x = r.right; x < r.right + 7; ++x) beyond += (port_pixel(d, x, v) & 0xFF) < 0x80;
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(beyond, 0);
}
