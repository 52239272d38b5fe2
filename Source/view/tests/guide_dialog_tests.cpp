/*
 * Drives the guide dialog the way a user would and checks the guide, the document's change count
 * and the texts shown. Each test hands run() a list of steps; a timer callback plays them while
 * guide_dialog runs its own message loop, so the call returns only once a step has closed the
 * dialog. Alerts raised on the way take their replies from a queue of answers pushed beforehand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_hand.h"
#include "input_script.h"
#include "ruler_fixture.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "view/guide_dialog.h"
#include "view/guide_snapping.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "win32_user.h"

namespace {

using viewtest::DialogHand;
using viewtest::g_hand;
using viewtest::kOne;
using viewtest::press_item;
using viewtest::type_text;
using viewtest::watch_dialog;

class GuideDialog : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    g_hand = DialogHand{};
    g_hand.desktop = &desktop;
    g_hand.item_count = 10;
    g_hand.text_items = {kGuidePositionField, kGuideUnitLabel, kGuideDirectionLabel};
    g_hand.value_items = {kGuideLockedBox, kGuideColourAllBox};
    guide_colour_to_all() = 0;
    tbxtest_clear_answers();
    // A timer without a window is served by whatever loop dispatches the thread's messages, which
    // lets watch_dialog act inside the dialog's loop.
    timer_ = SetTimer(nullptr, 0, 5, watch_dialog);
    guide = add_guide(doc, 72 * kOne, true);
    other = add_guide(doc, 20 * kOne, false);
    // Cleared after the guides are added, so that the counts in the tests come from the dialog
    // alone.
    doc->document_changed.changed = 0;
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    tbxtest_clear_answers();
    RulerWindowTest::TearDown();
  }
  void run(std::vector<viewtest::DialogStep> steps) {
    g_hand.steps = std::move(steps);
    g_hand.started = false;
    guide_dialog(guide, true);
    // Guards against a dialog that never opened, in which case the steps would not have been
    // played.
    EXPECT_TRUE(g_hand.started);
  }
  // Both guides belong to the document's rings; these are borrowed pointers, valid only until the
  // guide is deleted.
  Guide* guide = nullptr;
  Guide* other = nullptr;
  UINT_PTR timer_ = 0;
};

TEST_F(GuideDialog, ThePositionShowsInTheRulerUnitAndATypedOneIsAppliedByOk) {
  run({type_text(L"0.5"), press_item(kGuideDialogOk)});
  // The canvas has 72 pixels to the inch: position 72 reads 1.0, and a typed 0.5 becomes 36. The
  // texts come in the order of text_items.
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{"1.0", "inches", "Vertical guide at:"}));
  EXPECT_EQ(guide->position, 36 * kOne);
  EXPECT_EQ(doc->document_changed.changed, 1);
}

// A guide typed past its neighbours takes its place among them at once: the one nearest the
// start wins a snap that two guides reach, as after a drag.
TEST_F(GuideDialog, AGuideMovedPastItsNeighboursIsFiledInOrder) {
  add_guide(doc, 40 * kOne, true);
  add_guide(doc, 10 * kOne, true);
  run({type_text(L"0.5"), press_item(kGuideDialogOk)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{40 * kOne, 36 * kOne, 10 * kOne}));
  // 38 lies two pixels from both 36 and 40, so only the order of the ring decides which guide
  // wins.
  ShortPoint between = window_of(38, 50);
  snap_point_to_guides(doc, &between);
  EXPECT_EQ(between.h, window_of(36, 50).h);
}

// The canvas keeps its resolution per inch whichever unit it is shown in: the dialog reads the
// guide where the ruler marks it.
TEST_F(GuideDialog, ACanvasShownPerCentimetreReadsTheGuideAsTheRulerMarksIt) {
  doc->resolution_units[3] = 2;
  run({type_text(L"0.5"), press_item(kGuideDialogOk)});
  EXPECT_EQ(g_hand.shown_texts[0], "1.0");
  EXPECT_EQ(guide->position, 36 * kOne);
  doc->rulers->unit = kRulerCentimetres;
  run({press_item(kGuideDialogCancel)});
  // The guide now stands at 36 pixels, half an inch, which is 1.27 centimetres.
  EXPECT_EQ(g_hand.shown_texts[0], "1.27");
}

TEST_F(GuideDialog, PixelsShowWholeNumbersAndAValueBeyondTheImageKeepsTheLastGoodOne) {
  doc->rulers->unit = kRulerPixels;
  guide->position = static_cast<int32_t>(36.5 * kOne);
  tbxtest_push_answer(1);  // the alert of the value out of range
  // The second typing adds to the first, so the field goes from 40 to 400. The image is 300 wide,
  // so 400 raises the alert and OK applies the 40 accepted before it.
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
  // The third run only opens and cancels: its boxes start from the lock and the all-guides choice
  // that OK stored.
  EXPECT_EQ(g_hand.values, (std::vector<int16_t>{1, 1}));
}

TEST_F(GuideDialog, DeleteAllAsksFirstAndARefusalKeepsTheDialogOpen) {
  // The answers are used in order: 2 refuses the first question and 1 accepts the second, which
  // can be asked only if the dialog stayed open.
  tbxtest_push_answer(2);
  tbxtest_push_answer(1);
  run({press_item(kGuideDeleteAllButton), press_item(kGuideDeleteAllButton)});
  EXPECT_EQ(tbxtest_pending_answers(), 0u);  // asked twice
  EXPECT_TRUE(positions(true).empty());
  EXPECT_TRUE(positions(false).empty());
  EXPECT_EQ(doc->document_changed.changed, 1);
  // The guide went with the rings, so the pointer must not be used again.
  guide = nullptr;
}

}  // namespace
