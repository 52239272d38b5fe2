/*
 * Runs CDialogHandler against scripted mouse and keyboard input and checks how its modal loop
 * ends, which overrides it calls and how it updates the records bound to dialog items.
 * RecordingHandler stores or counts those calls, and the DialogHandlerLoop fixture ties it to a
 * small dialog and an owner window. Tests of the loop queue their input first and then call
 * RunModal, because that call returns only once the dialog has ended. Tests of radio, tab, slider
 * and popup records mostly skip the loop and call ItemHit or the method itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "app/dialogs/dialog_handler.h"
#include "modal_state_watch.h"
#include "shell_test_fixture.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "user_metrics.h"

namespace {

using apptest::pstr;
using plat::test::ms;

// A dialog that records what the base class hands it. Accept answers from a script; the loop
// running out of input ends the test instead of hanging it.
class RecordingHandler : public CDialogHandler {
 public:
  int32_t HandleEvent(TbxEventRecord* event) override {
    handled.push_back(event->what);
    return 0;
  }
  void ClickInOwner(TbxEventRecord*, ShortPoint local) override { owner_clicks.push_back(local); }
  void TrackInOwner(TbxEventRecord*, ShortPoint) override { idle_guard(); }
  void Update() override {
    ++updates;
    CDialogHandler::Update();
  }
  // Swallows one key only: the match resets swallow_once to -1, so a second press of the same key
  // reaches the base class's handling.
  bool FilterKey(int16_t character, TbxEventRecord*) override {
    if (swallow_once == character) {
      swallow_once = -1;
      return true;
    }
    return false;
  }
  // Refuses the first refuse_accepts calls. With 1, the first call compares 1 > 1 and keeps the
  // dialog open, and the second compares 2 > 1 and lets it end.
  bool Accept() override {
    ++accepts;
    return accepts > refuse_accepts;
  }
  void Cancel() override { ++cancels; }
  void Idle(TbxEventRecord*) override { idle_guard(); }
  void Notify(uint32_t code, int16_t item, void*) override { notes.push_back({code, item}); }
  void SetItemValue(int16_t item, float value) override { values[item] = value; }
  // Looks the item up with count first, so that reading an item that was never set gives 0 without
  // adding an entry to values.
  float GetItemValue(int16_t item) override { return values.count(item) ? values[item] : 0.0f; }

  // Shared by Idle and TrackInOwner, so waiting counts towards the limit wherever the pointer is.
  // The count is not reset between runs of the loop: a test that calls RunModal twice has 5000
  // calls for both together.
  void idle_guard() {
    if (++idles > 5000) throw std::runtime_error("the dialog never ended");
  }

  std::vector<uint16_t> handled;
  std::vector<ShortPoint> owner_clicks;
  std::vector<std::pair<uint32_t, int16_t>> notes;
  std::map<int16_t, float> values;
  int updates = 0, accepts = 0, cancels = 0, idles = 0;
  int refuse_accepts = 0;
  // Compared with the character of each key; -1 stands for no key to swallow.
  int16_t swallow_once = -1;
};

// Items: 1 OK, 2 Cancel, 3 and 4 radio buttons, 5 static text. The owner window lies beside it.
class DialogHandlerLoop : public ::testing::Test {
 protected:
  // Leftover events are flushed first, so that input from an earlier test cannot end or disturb
  // this dialog.
  void SetUp() override {
    tbx_flush_events(kTbxEveryEvent, 0);
    ShortRect owner_bounds{100, 500, 400, 900};
    owner_ = tbx_new_window(&owner_bounds, pstr("Doc"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    handler_.dialog = apptest::empty_dialog(kTbxDocumentProc);
    ASSERT_NE(handler_.dialog, nullptr);
    // Items are numbered from 1 in the order they are appended. The tests use these numbers
    // directly, so a new item belongs after the last one. Rectangles are given as top, left,
    // bottom, right.
    tbx::append_item(handler_.dialog, kTbxButtonItem, ShortRect{160, 220, 180, 290}, pstr("OK"));
    tbx::append_item(handler_.dialog, kTbxButtonItem, ShortRect{160, 120, 180, 190}, pstr("Cancel"));
    tbx::append_item(handler_.dialog, kTbxRadioItem, ShortRect{20, 10, 36, 120}, pstr("A"));
    tbx::append_item(handler_.dialog, kTbxRadioItem, ShortRect{50, 10, 66, 120}, pstr("B"));
    tbx::append_item(handler_.dialog, kTbxStaticTextItem, ShortRect{80, 10, 96, 120}, pstr("Text"));
    // Init is not called here, so the dialog, its handler and the owner window are linked by hand.
    tbx_set_window_object(handler_.dialog, &handler_);
    handler_.owner_window = owner_;
  }
  void TearDown() override {
    // The current port is cleared before the owner window goes, so that it cannot be left pointing
    // into a disposed window.
    tbx_set_current_port(nullptr);
    tbx_dispose_window(owner_);
  }
  // A screen point inside the dialog's item.
  POINT item_point(int16_t item) const {
    ShortRect r;
    tbx_get_dialog_item(handler_.dialog, item, nullptr, nullptr, &r);
    // Takes the middle of the item's local rectangle and adds the port's origin to get screen
    // coordinates. For Cancel, left 120 and right 190 give 155, top 160 and bottom 180 give 170,
    // each before the origin is added.
    return POINT{(r.left + r.right) / 2 + handler_.dialog->port.globalOriginH,
                 (r.top + r.bottom) / 2 + handler_.dialog->port.globalOriginV};
  }
  plat::test::InputScript& input() { return desktop.input(); }

  plat::test::Desktop desktop;
  TbxWindowRecord* owner_ = nullptr;
  // Declared after desktop and therefore destroyed before it, while the test desktop still exists.
  RecordingHandler handler_;
};

// One row of the key test: the handler's flags and script first, then what RunModal must return
// and how often Accept and Cancel must have been called.
struct KeyCase {
  const char* name;
  uint8_t return_is_ok, ok_enabled;
  int refuse_accepts;
  int16_t swallow;
  bool want_result;
  int want_accepts, want_cancels;
};

class DialogHandlerKeys : public DialogHandlerLoop, public ::testing::WithParamInterface<KeyCase> {};

// Return, then (when the dialog is still open) Return again, then Escape.
TEST_P(DialogHandlerKeys, ReturnAndEscapeFollowTheFlags) {
  const KeyCase& c = GetParam();
  handler_.return_is_ok = c.return_is_ok;
  handler_.ok_enabled = c.ok_enabled;
  handler_.refuse_accepts = c.refuse_accepts;
  handler_.swallow_once = c.swallow;
  // All three keys are queued in advance, and the loop takes only as many as it needs. When Accept
  // is refused once, the first Return leaves the dialog open and the second ends it with two
  // accepts. When Return does not count as OK, or OK is disabled, both Returns pass without a call
  // to Accept and Escape cancels.
  input().at(ms(10)).key(VK_RETURN, L'\r').at(ms(20)).key(VK_RETURN, L'\r').at(ms(30)).key(VK_ESCAPE, 27);
  EXPECT_EQ(handler_.RunModal(true), c.want_result);
  EXPECT_EQ(handler_.accepts, c.want_accepts);
  EXPECT_EQ(handler_.cancels, c.want_cancels);
}

// The swallowed 13 is the character of Return: the filter takes the first press, so the second one
// gives the single accept. The name in each row becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogHandlerKeys,
    ::testing::Values(KeyCase{"ReturnIsOk", 1, 1, 0, -1, true, 1, 0},
                      KeyCase{"ReturnNotOk", 0, 1, 0, -1, false, 0, 1},
                      KeyCase{"OkDisabled", 1, 0, 0, -1, false, 0, 1},
                      KeyCase{"AcceptRefusedOnce", 1, 1, 1, -1, true, 2, 0},
                      KeyCase{"FilterSwallowsReturn", 1, 1, 0, 13, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogHandlerLoop, FilterKeySwallowsEscape) {
  handler_.swallow_once = 27;
  // Return is needed after the swallowed Escape, since the dialog is still open and nothing else
  // would end it.
  input().at(ms(10)).key(VK_ESCAPE, 27).at(ms(20)).key(VK_RETURN, L'\r');
  EXPECT_TRUE(handler_.RunModal(true));
  EXPECT_EQ(handler_.cancels, 0);
}

// A quit signal announces the end of the session: the dialog ends as cancelled, whatever waits in
// the queue, so that the quit can come.
TEST_F(DialogHandlerLoop, AnEndingSessionCancelsTheDialog) {
  // This Return would normally accept the dialog, so a count of 0 accepts shows that the session's
  // end is honoured before the queued key.
  input().at(ms(10)).key(VK_RETURN, L'\r');
  plat::announce_session_end();
  const bool result = handler_.RunModal(true);
  plat::reset_system_metrics();
  EXPECT_FALSE(result);
  EXPECT_EQ(handler_.cancels, 1);
  EXPECT_EQ(handler_.accepts, 0);
}

TEST_F(DialogHandlerLoop, ClickOnCancelEndsWithoutAccept) {
  input().at(ms(10)).move_to(item_point(2)).click();
  EXPECT_FALSE(handler_.RunModal(true));
  EXPECT_EQ(handler_.cancels, 1);
  EXPECT_EQ(handler_.accepts, 0);
}

TEST_F(DialogHandlerLoop, OwnerClickArrivesInOwnerCoordinatesAndTheDialogStays) {
  // The point lies inside the owner's bounds, 500 to 900 across and 100 to 400 down, and outside
  // the dialog's items. The click must not end the loop, so Escape follows to close it.
  input().at(ms(10)).move_to(POINT{530, 140}).click().at(ms(50)).key(VK_ESCAPE, 27);
  EXPECT_FALSE(handler_.RunModal(true));
  ASSERT_EQ(handler_.owner_clicks.size(), 1u);
  EXPECT_EQ(handler_.owner_clicks[0].h, 530 - owner_->port.globalOriginH);
  EXPECT_EQ(handler_.owner_clicks[0].v, 140 - owner_->port.globalOriginV);
}

TEST_F(DialogHandlerLoop, MenusAreDisabledAroundTheLoopUnlessKept) {
  testkit::ModalStateWatch modal;
  input().at(ms(10)).key(VK_ESCAPE, 27);
  handler_.RunModal(false);
  // The first change is the modal state starting, the second its end after the loop. The record is
  // then cleared so that the next run is judged alone.
  EXPECT_EQ(modal.changes(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(main_menus_disabled());
  modal.clear();
  input().at(ms(40)).key(VK_ESCAPE, 27);
  handler_.RunModal(true);  // a nested dialog keeps the menus as they are
  EXPECT_TRUE(modal.changes().empty());
}

TEST_F(DialogHandlerLoop, RadioGroupSelectsOnceAndNotifiesOnce) {
  // A selection of -1 means that no button of the group is chosen yet, so the first click on item
  // 4 is a real change. The second click finds it selected already and must not notify again.
  DialogRadioGroup group{&handler_, -1};
  handler_.AddItemRecord({3, kItemRecordRadioButton, 0, &group});
  handler_.AddItemRecord({4, kItemRecordRadioButton, 0, &group});
  input().at(ms(10)).move_to(item_point(4)).click().at(ms(40)).move_to(item_point(4)).click();
  input().at(ms(80)).key(VK_ESCAPE, 27);
  handler_.RunModal(true);
  EXPECT_EQ(group.selected, 4);
  EXPECT_EQ(tbx_get_dialog_item_value(handler_.dialog, 4), 1);
  EXPECT_EQ(tbx_get_dialog_item_value(handler_.dialog, 3), 0);
  ASSERT_EQ(handler_.notes.size(), 1u);
  EXPECT_EQ(handler_.notes[0].first, kNotifyRadioChanged);
  EXPECT_EQ(handler_.focus_item, 4);
  // Selecting from code has to move the mark as a click does: item 4 is switched off as item 3 is
  // switched on.
  handler_.SelectRadioItem(3);
  EXPECT_EQ(tbx_get_dialog_item_value(handler_.dialog, 4), 0);
  EXPECT_EQ(tbx_get_dialog_item_value(handler_.dialog, 3), 1);
}

TEST_F(DialogHandlerLoop, ThirdQuickClickOnAPictureButtonIsNoSecondDoubleClick) {
  DialogRadioGroup group{&handler_, -1};
  handler_.AddItemRecord({5, kItemRecordPictureButton, 31999, &group});
  TbxEventRecord event;
  event.what = kTbxMouseDown;
  // The same event record is used three times, so no time passes between the hits. The first two
  // form a double click; the third must not pair with the second to form another.
  for (int i = 0; i < 3; ++i) handler_.ItemHit(5, &event);
  int double_clicks = 0;
  for (const auto& note : handler_.notes) double_clicks += note.first == kNotifyDoubleClick;
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(group.selected, 5);
}

TEST_F(DialogHandlerLoop, EnableAndDisableFlipOnlyTheDisabledBit) {
  handler_.DisableItem(5);
  int16_t kind = 0;
  tbx_get_dialog_item(handler_.dialog, 5, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, kTbxStaticTextItem | kTbxItemDisabled);
  handler_.EnableItem(5);
  tbx_get_dialog_item(handler_.dialog, 5, &kind, nullptr, nullptr);
  EXPECT_EQ(kind, kTbxStaticTextItem);
  PStr255 text;
  // Item text is a Pascal string: the first byte holds the length and the characters start at
  // index 1, which is why the result is read from text + 1.
  handler_.SetItemText(5, *reinterpret_cast<const PStr255*>(pstr("New")));
  handler_.GetItemText(5, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "New");
}

TEST_F(DialogHandlerLoop, TabSelectionSharesTheWidthAndSwapsThePages) {
  TbxDialogPtr d = handler_.dialog;
  tbx::append_item(d, kTbxUserItem, ShortRect{100, 10, 120, 290}, nullptr);          // 6 the strip
  tbx::append_item(d, kTbxStaticTextItem, ShortRect{125, 10, 140, 100}, pstr("a"));  // 7, 8 page A
  tbx::append_item(d, kTbxStaticTextItem, ShortRect{125, 110, 140, 210}, pstr("a"));
  tbx::append_item(d, kTbxStaticTextItem, ShortRect{125, 10, 140, 100}, pstr("b"));  // 9, 10 page B
  tbx::append_item(d, kTbxStaticTextItem, ShortRect{125, 10, 140, 210}, pstr("b"));
  // Page B starts hidden to match strip.selected, which names page A.
  handler_.HideItem(9);
  handler_.HideItem(10);
  DialogTab tabs[2];
  tabs[0].first_item = 7;
  tabs[0].last_item = 8;
  // Copies the length byte and the characters: 2 bytes for "A", 3 for "BB".
  std::memcpy(tabs[0].title, pstr("A"), 2);
  tabs[1].first_item = 9;
  tabs[1].last_item = 10;
  std::memcpy(tabs[1].title, pstr("BB"), 3);
  DialogTabStrip strip;
  strip.owner = &handler_;
  strip.tab_count = 2;
  strip.tabs = tabs;
  // A tab is identified by the last item of its page, so 8 means page A and 10 means page B.
  // SelectTab takes the same number, and the notification carries it.
  strip.selected = 8;
  strip.strip_rect = ShortRect{100, 10, 120, 290};
  strip.height = 20;
  strip.selected_left_pad = strip.selected_right_pad = 5;
  strip.left_pad = strip.right_pad = 3;
  handler_.AddItemRecord({6, kItemRecordTabStrip, 0, &strip});

  handler_.SelectTab(6, 10);
  handler_.SelectTab(6, 10);  // already selected: nothing
  ASSERT_EQ(handler_.notes.size(), 1u);
  EXPECT_EQ(handler_.notes[0].first, kNotifyTabChanged);
  EXPECT_EQ(handler_.notes[0].second, 10);
  // Item 10 is 200 wide after it is shown again: the tabs fill it, the first taking its half of
  // the width left over first.
  EXPECT_EQ(tabs[0].left, 10);
  EXPECT_EQ(tabs[1].left, tabs[0].left + tabs[0].width);
  EXPECT_EQ(tabs[0].width + tabs[1].width, 200);
  auto left_of = [d](int16_t item) {
    ShortRect r;
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    return r.left;
  };
  // Hiding shifts an item far to the right instead of removing it, so a hidden item is recognised
  // by its left edge, and showing it again restores the old position.
  EXPECT_GE(left_of(7), kTbxHiddenItemLeft);
  EXPECT_GE(left_of(8), kTbxHiddenItemLeft);
  EXPECT_EQ(left_of(9), 10);
  EXPECT_EQ(left_of(10), 10);

  // A click on the first tab within the strip's height selects it again.
  TbxEventRecord click;
  click.what = kTbxMouseDown;
  // Event positions are global, with the vertical part first. Local 105 lies in the strip's 100 to
  // 120, and 12 is just right of the first tab's left edge at 10.
  click.where = ShortPoint{static_cast<int16_t>(105 + d->port.globalOriginV),
                           static_cast<int16_t>(12 + d->port.globalOriginH)};
  handler_.ItemHit(6, &click);
  EXPECT_EQ(strip.selected, 8);
  EXPECT_EQ(left_of(7), 10);
  EXPECT_GE(left_of(10), kTbxHiddenItemLeft);
  click.where.v = static_cast<int16_t>(130 + d->port.globalOriginV);  // below the strip
  handler_.ItemHit(6, &click);
  EXPECT_EQ(strip.selected, 8);
}

// Copies strlen + 1 bytes, the extra one being the length byte in front and not a terminator. The
// text may have at most 255 characters.
void set_text(CDialogHandler& h, int16_t item, const char* text) {
  PStr255 p = {};
  std::memcpy(p, pstr(text), std::strlen(text) + 1);
  h.SetItemText(item, p);
}

std::string item_text(CDialogHandler& h, int16_t item) {
  PStr255 text = {};
  h.GetItemText(item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A slider (item 6, 0.0 to 1.0 in steps of 0.1, at 0.5) bound to a number field (item 7) below it;
// the slider's maximum 1.0 makes the field show and take percentages.
DialogSliderBinding& bind_slider_field(RecordingHandler& h, SliderTextProc text) {
  tbx::append_item(h.dialog, kTbxUserItem, ShortRect{100, 10, 116, 200}, pstr(""));
  tbx::append_item(h.dialog, kTbxEditTextItem, ShortRect{130, 10, 146, 80}, pstr(""));
  // Static because the slider and both item records keep its address after this function returns.
  // The tests share the one object, so each call assigns it afresh.
  static DialogSliderBinding binding;
  // Values are fixed point with 0x10000 as 1.0, so 0x8000 is 0.5. The assignment must come before
  // AddItemSlider, since it would otherwise wipe the slider pointer.
  binding = DialogSliderBinding{6, 7, nullptr, 0x8000};
  binding.slider = h.AddItemSlider(6, 0.0, 1.0, &binding.value, nullptr, text, 0.1);
  h.AddItemRecord({6, kItemRecordSlider, 0, &binding});
  h.AddItemRecord({7, kItemRecordNumberField, 0, &binding});
  return binding;
}

TEST_F(DialogHandlerLoop, ASliderFieldShowsPercentagesBelowTenAndTakesThemBack) {
  DialogSliderBinding& binding = bind_slider_field(handler_, slider_text_fixed2);
  ASSERT_NE(binding.slider, nullptr);
  EXPECT_EQ(binding.slider->max_value, 0x10000);
  // A step of 0.1 is 0.1 x 65536 = 6553.6, rounded to 6554.
  EXPECT_EQ(binding.slider->step, 6554);
  EXPECT_EQ(binding.slider->port, &handler_.dialog->port);

  TbxEventRecord click;
  click.what = kTbxMouseDown;
  click.where = ShortPoint{0, 0};  // misses the slider: only the field is rewritten
  handler_.ItemHit(6, &click);
  EXPECT_EQ(item_text(handler_, 7), "50.0");
  EXPECT_FLOAT_EQ(handler_.values[6], 0.5f);

  // The spaces around the number are accepted: 25 percent is 0.25, which is 0x4000 in fixed point.
  set_text(handler_, 7, " 25 ");
  TbxEventRecord key;
  key.what = kTbxKeyDown;
  handler_.ItemHit(7, &key);
  EXPECT_FLOAT_EQ(handler_.values[6], 0.25f);
  EXPECT_EQ(binding.value, 0x4000);
  EXPECT_EQ(item_text(handler_, 7), " 25 ");  // typing commits without rewriting

  // Two decimal points do not make a number, so the commit keeps the last good value, 0x4000, and
  // the field goes back to showing it as 25.0.
  set_text(handler_, 7, "1.2.5");
  handler_.ItemHit(3, nullptr);  // leaving the field commits and rewrites it
  EXPECT_EQ(binding.value, 0x4000);
  EXPECT_EQ(item_text(handler_, 7), "25.0");
}

// Item 6's slider has its thumb at local (104, 110) for the value 0.5; dragging it past the right
// end rewrites the number field while the thumb moves.
TEST_F(DialogHandlerLoop, TrackingARecordSliderRewritesItsField) {
  DialogSliderBinding& binding = bind_slider_field(handler_, nullptr);
  ASSERT_EQ(binding.slider->thumb_rect.left, 101);
  tbx_show_window(handler_.dialog);
  const POINT thumb{104 + handler_.dialog->port.globalOriginH, 110 + handler_.dialog->port.globalOriginV};
  input().at(ms(5)).move_to(thumb).press(plat::test::Button::Left).drag_by(POINT{300, 0}, 3, ms(10))
      .release(plat::test::Button::Left);
  TbxEventRecord down;
  // The press is taken from the queue here and handed to ItemHit, which then tracks the drag and
  // the release itself. Moving 300 from 104 goes well past the slider's right edge at 200, so the
  // value stops at the maximum 0x10000 and the field reads 100.0.
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  handler_.ItemHit(6, &down);
  EXPECT_EQ(binding.value, 0x10000);
  EXPECT_FLOAT_EQ(handler_.values[6], 1.0f);
  EXPECT_EQ(item_text(handler_, 7), "100.0");
}

TEST_F(DialogHandlerLoop, HandlerPopupsLiveBesideTheHandlerInTheObjectSlot) {
  TbxMenuHandle menu = tbx_create_menu(310, pstr("M"));
  tbx_append_menu_item(menu, pstr("A;B"));
  static HandlerPopup popup;
  popup = HandlerPopup{};
  // Set to a value other than 0 so that the reset has something visible to clear.
  popup.handler_flag = 7;
  handler_.ResetHandlerPopup(&popup);
  EXPECT_EQ(popup.handler_value, -1);
  EXPECT_EQ(popup.handler_flag, 0);
  static int16_t value = 2;
  handler_.AttachHandlerPopup(&popup, tbx_selected_resource_file(), handler_.dialog, 0, 5, -1, 310, menu, &value,
                              nullptr, 1, 0);
  // The window's object slot must go on naming the handler, so the popup is kept in saved_object.
  // Drawing the popup must leave the slot that way too, which is checked again after the direct
  // call below.
  EXPECT_EQ(tbx_window_object(handler_.dialog), &handler_);
  EXPECT_EQ(handler_.saved_object, &popup);
  EXPECT_EQ(popup.handler_flag, 1);
  // The semicolon in "A;B" separates items, so one append adds two.
  EXPECT_EQ(popup.menu_item_count, 2);
  void* proc = nullptr;
  tbx_get_dialog_item(handler_.dialog, 5, nullptr, &proc, nullptr);
  EXPECT_EQ(proc, reinterpret_cast<void*>(&handler_popup_draw));
  handler_popup_draw(handler_.dialog, 5);
  EXPECT_EQ(tbx_window_object(handler_.dialog), &handler_);
  handler_.ClearHandlerPopupMenu(&popup);
  EXPECT_EQ(tbx_count_menu_items(menu), 0);
}

TEST(DialogHandlerInit, MissingTemplateLeavesNoDialog) {
  plat::test::Desktop desktop;
  RecordingHandler handler;
  // Init returns the handler even when the template is missing, so a caller has to test dialog,
  // not the return value, to learn whether it worked. The flags still get their starting values.
  EXPECT_EQ(handler.Init(31999, nullptr, nullptr, nullptr), &handler);
  EXPECT_EQ(handler.dialog, nullptr);
  EXPECT_EQ(handler.return_is_ok, 1);
  EXPECT_EQ(handler.ok_enabled, 1);
  EXPECT_EQ(handler.focus_item, -1);
}

}  // namespace
