/*
 * Runs alerts from stored templates and checks the item number they return. Each test sets up what
 * will end the alert before showing it, because the call returns only once an item is hit: a
 * queued answer, a key or a filter. Texts set with tbx_set_alert_params persist between calls and
 * replace the ^0 to ^3 marks. Whatever ends an alert, its window must be gone afterwards, even
 * when an exception ends it.
 */
#include <string>

#include <gtest/gtest.h>

#include "tbx_alert.h"
#include "tbx_dialog_fixture.h"

namespace {

using AlertTest = TbxDialogTest;

// One entry point that shows an alert, with the kind it is expected to leave in the record of
// shown dialogs.
struct StyleCase {
  int16_t (*show)(int16_t, TbxModalFilterProc);
  const char* kind;
};

class AlertStyles : public AlertTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(AlertStyles, AnswerEndsTheAlertWithTheTextsSubstituted) {
  tbx_set_alert_params(tbxtest::PStr("A"), tbxtest::PStr("B"), tbxtest::PStr("C"), tbxtest::PStr("D"));
  tbxtest_push_answer(2);
  EXPECT_EQ(GetParam().show(310, nullptr), 2);
  auto seen = tbxtest_shown_dialogs();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, GetParam().kind);
  EXPECT_EQ(seen[0].id, 310);
  EXPECT_EQ(seen[0].text, "OK\nCancel\nA and B, C or D (^4 stays)");
  EXPECT_EQ(tbx::first_window(), nullptr);  // the alert is gone
}

// The last two entry points are recorded as plain "alert", just like tbx_show_alert.
INSTANTIATE_TEST_SUITE_P(Styles, AlertStyles,
                         ::testing::Values(StyleCase{tbx_show_alert, "alert"}, StyleCase{tbx_show_alert_style2, "alert2"},
                                           StyleCase{tbx_show_alert_style3, "alert3"},
                                           StyleCase{tbx_run_alert, "alert"}, StyleCase{tbx_alert_with_filter, "alert"}));

TEST_F(AlertTest, NullParametersKeepTheirTexts) {
  tbx_set_alert_params(tbxtest::PStr("one"), tbxtest::PStr("two"), tbxtest::PStr(""), tbxtest::PStr(""));
  // A null leaves the earlier text, so ^1 is still "two", while the empty strings given before
  // make ^2 and ^3 vanish. The lone ^ at the end has no digit and is copied as it is.
  tbx_set_alert_params(tbxtest::PStr("uno"), nullptr, nullptr, nullptr);
  unsigned char out[256];
  tbx::substitute_alert_params(tbxtest::PStr("^0/^1/^2^3^"), out);
  EXPECT_EQ(tbxtest::text_of(out), "uno/two/^");
}

TEST_F(AlertTest, SubstitutionIsCutAt255Bytes) {
  std::string long_text(200, 'x');
  tbx_set_alert_params(tbxtest::PStr(long_text), nullptr, nullptr, nullptr);
  unsigned char out[256];
  // Two copies of 200 bytes make 400, but the length must fit the first byte. The buffer holds
  // that byte plus at most 255 of text.
  tbx::substitute_alert_params(tbxtest::PStr("^0^0"), out);
  EXPECT_EQ(out[0], 255);
}

// The first stage's bold bit makes item 2 the default: Return hits it.
TEST_F(AlertTest, ReturnHitsTheStagesDefaultItem) {
  // Keys are queued first, since the alert blocks until one hits an item. 13 is Return and 27 is
  // Escape; in template 310 they hit items 1 and 2.
  key(13);
  EXPECT_EQ(tbx_show_alert(311, nullptr), 2);
  key(13);
  EXPECT_EQ(tbx_show_alert(310, nullptr), 1);
  key(27);
  EXPECT_EQ(tbx_show_alert(310, nullptr), 2);
}

bool g_filter_saw_key = false;
// Returning true ends the alert with the item stored here; false leaves the event to the normal
// handling. Return alone would hit item 1 in template 310, so getting 3 shows that the filter came
// first.
bool item_three_filter(TbxDialogPtr, TbxEventRecord* e, int16_t* item) {
  if (e->what != kTbxKeyDown) return false;
  g_filter_saw_key = true;
  *item = 3;
  return true;
}

TEST_F(AlertTest, FilterSeesEventsFirst) {
  g_filter_saw_key = false;
  key(13);
  EXPECT_EQ(tbx_show_alert(310, item_three_filter), 3);
  EXPECT_TRUE(g_filter_saw_key);
}

// A filter is a plain function pointer with no context argument, so what it sees is passed out
// through a global.
ShortPoint g_alert_origin;
bool origin_filter(TbxDialogPtr d, TbxEventRecord*, int16_t*) {
  g_alert_origin = ShortPoint{static_cast<int16_t>(d->port.globalOriginV), static_cast<int16_t>(d->port.globalOriginH)};
  return false;
}

// The program centres a loaded template by rewriting its bounds in memory order.
TEST_F(AlertTest, BoundsRewrittenInMemoryOrderPlaceTheAlert) {
  key(13);
  tbx_show_alert(310, origin_filter);
  EXPECT_EQ(g_alert_origin.v, 200);  // as stored
  EXPECT_EQ(g_alert_origin.h, 200);
  // Edits the loaded resource in place: the next alert from template 310 takes its origin from
  // these bytes, top first and then left.
  auto* bounds = reinterpret_cast<ShortRect*>(*tbx_find_resource(fourcc("ALRT"), 310));
  *bounds = ShortRect{50, 60, 170, 460};
  key(13);
  tbx_show_alert(310, origin_filter);
  EXPECT_EQ(g_alert_origin.v, 50);
  EXPECT_EQ(g_alert_origin.h, 60);
}

// A program window waiting to be redrawn does not keep the alert from its keys.
TEST_F(AlertTest, OtherWindowsUpdatesDoNotStallTheAlert) {
  TbxWindowRecord* w = window(50, 50, 100, 100);
  ShortRect all{0, 0, 100, 100};
  tbx_set_current_port(&w->port);
  tbx_request_redraw_rect(&all);
  key(13);
  EXPECT_EQ(tbx_show_alert(310, nullptr), 1);
}

// Once the display is gone nobody can answer: an alert ends by its cancel button, whichever of
// its items is the default, and a message by its one button.
TEST_F(AlertTest, WithTheDisplayGoneAnAlertEndsByItsCancelButton) {
  desktop.backend().lose_display();
  EXPECT_EQ(tbx_show_alert(310, nullptr), 2);
  // Template 311's default is item 2, as the Return test shows, yet the result is 1, its cancel
  // button.
  EXPECT_EQ(tbx_show_alert(311, nullptr), 1);
  EXPECT_EQ(tbx_show_alert(312, nullptr), 1);
  EXPECT_EQ(tbx::first_window(), nullptr);
}

TEST_F(AlertTest, MissingTemplateGivesMinusOne) { EXPECT_EQ(tbx_show_alert(4242, nullptr), -1); }

// With no answer or key queued the alert throws instead of waiting. The exception carries the
// substituted text, so a failing run tells which alert came up.
TEST_F(AlertTest, UnansweredAlertFailsWithItsTextAndLeavesNothingOpen) {
  tbx_set_alert_params(tbxtest::PStr("disk full"), nullptr, nullptr, nullptr);
  try {
    tbx_show_alert_style3(310, nullptr);
    FAIL() << "the alert returned";
  } catch (const TbxUnexpectedModal& e) {
    EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos) << e.what();
  }
  EXPECT_EQ(tbx::first_window(), nullptr);
}

}  // namespace
