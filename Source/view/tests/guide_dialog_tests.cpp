#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input_script.h"
#include "ruler_fixture.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "view/guide_dialog.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "win32_user.h"

namespace {

using plat::test::ms;
using viewtest::kOne;

// What the person does once the dialog is in front: each step queues its input; the dialog's
// own loop runs the timer that starts them and takes the input.
struct DialogHand {
  int16_t item_count = 0;
  std::vector<std::function<void(TbxDialogPtr, plat::test::InputScript&)>> steps;
  bool started = false;
  std::vector<std::string> shown_texts;  // of the field, the unit and the direction at the start
  std::vector<int16_t> boxes;            // the lock and all-guides boxes at the start
  plat::test::Desktop* desktop = nullptr;
};
DialogHand g_hand;

std::string item_text(TbxDialogPtr d, int16_t item) {
  unsigned char text[256] = {0};
  int16_t kind = 0;
  void* handle = nullptr;
  tbx_get_dialog_item(d, item, &kind, &handle, nullptr);
  if (handle) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void CALLBACK watch_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* d = tbx_front_window();
  if (g_hand.started || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != g_hand.item_count) return;
  g_hand.started = true;
  g_hand.shown_texts = {item_text(d, kGuidePositionField), item_text(d, kGuideUnitLabel), item_text(d, kGuideDirectionLabel)};
  g_hand.boxes = {tbx_get_dialog_item_value(d, kGuideLockedBox), tbx_get_dialog_item_value(d, kGuideColourAllBox)};
  plat::test::InputScript& input = g_hand.desktop->input();
  input.at(ms(0));
  for (auto& step : g_hand.steps) step(d, input);
}

auto press_item(int16_t item) {
  return [item](TbxDialogPtr d, plat::test::InputScript& input) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    const POINT where{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    input.after(ms(30)).move_to(where).click();
  };
}

auto type_text(const wchar_t* text) {
  return [text](TbxDialogPtr, plat::test::InputScript& input) { input.after(ms(30)).type(text); };
}

class GuideDialog : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    g_hand = DialogHand{};
    g_hand.desktop = &desktop;
    g_hand.item_count = 10;
    guide_colour_to_all() = 0;
    tbxtest_clear_answers();
    timer_ = SetTimer(nullptr, 0, 5, watch_dialog);
    guide = add_guide(doc, 72 * kOne, true);
    other = add_guide(doc, 20 * kOne, false);
    doc->document_changed.changed = 0;
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    tbxtest_clear_answers();
    RulerWindowTest::TearDown();
  }
  void run(std::vector<std::function<void(TbxDialogPtr, plat::test::InputScript&)>> steps) {
    g_hand.steps = std::move(steps);
    g_hand.started = false;
    guide_dialog(guide, true);
    EXPECT_TRUE(g_hand.started);
  }
  Guide* guide = nullptr;
  Guide* other = nullptr;
  UINT_PTR timer_ = 0;
};

TEST_F(GuideDialog, ThePositionShowsInTheRulerUnitAndATypedOneIsAppliedByOk) {
  run({type_text(L"0.5"), press_item(kGuideDialogOk)});
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{"1.0", "inches", "Vertical guide at:"}));
  EXPECT_EQ(guide->position, 36 * kOne);
  EXPECT_EQ(doc->document_changed.changed, 1);
}

TEST_F(GuideDialog, PixelsShowWholeNumbersAndAValueBeyondTheImageKeepsTheLastGoodOne) {
  doc->rulers->unit = kRulerPixels;
  guide->position = static_cast<int32_t>(36.5 * kOne);
  tbxtest_push_answer(1);  // the alert of the value out of range
  run({type_text(L"40"), type_text(L"0"), press_item(kGuideDialogOk)});
  EXPECT_EQ(g_hand.shown_texts[0], "37");
  EXPECT_EQ(guide->position, 40 * kOne);  // 400 is wider than the image
  EXPECT_EQ(tbxtest_pending_answers(), 0u);  // the alert came
}

TEST_F(GuideDialog, CancelChangesNothingAndTheAllGuidesChoiceOutlivesOnlyOk) {
  run({press_item(kGuideLockedBox), press_item(kGuideColourAllBox), type_text(L"2"), press_item(kGuideDialogCancel)});
  EXPECT_EQ(guide->position, 72 * kOne);
  EXPECT_EQ(guide->locked, 0);
  EXPECT_EQ(guide_colour_to_all(), 0);
  EXPECT_EQ(doc->document_changed.changed, 0);
  run({press_item(kGuideLockedBox), press_item(kGuideColourAllBox), press_item(kGuideDialogOk)});
  EXPECT_EQ(guide->locked, 1);
  EXPECT_EQ(guide_colour_to_all(), 1);
  run({press_item(kGuideDialogCancel)});
  EXPECT_EQ(g_hand.boxes, (std::vector<int16_t>{1, 1}));
}

TEST_F(GuideDialog, DeleteAllAsksFirstAndARefusalKeepsTheDialogOpen) {
  tbxtest_push_answer(2);
  tbxtest_push_answer(1);
  run({press_item(kGuideDeleteAllButton), press_item(kGuideDeleteAllButton)});
  EXPECT_EQ(tbxtest_pending_answers(), 0u);  // asked twice
  EXPECT_TRUE(positions(true).empty());
  EXPECT_TRUE(positions(false).empty());
  EXPECT_EQ(doc->document_changed.changed, 1);
  guide = nullptr;
}

}  // namespace
