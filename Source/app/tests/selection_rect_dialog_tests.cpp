/*
 * Drives the selection rectangle dialog with scripted item hits and checks the result, the
 * rectangle, the mode and the number of alerts. The answers are queued before the call, because
 * the dialog runs to its end inside it, and the picture's size and zoom reach it through the
 * current edit area. A second group of tests sets up a canvas's selection state by hand and checks
 * when it counts as having selected content.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/selection_rect_dialog.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/frisket.h"
#include "shell_test_fixture.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "windows/BrslWinEditArea.h"
#include "windows/edit_area_registry.h"

namespace {


// A 100 x 100 picture; dialog 150 open in the resource chain, alerts logged to count them.
class SelectionRectDialog : public ShellDialogsTest {
 protected:
  SelectionRectDialog() : ShellDialogsTest("selrect-") {}
  void SetUp() override {
    // The base set-up creates the folder the log path is built from, so it runs first, and a fatal
    // failure there ends this set-up.
    ASSERT_NO_FATAL_FAILURE(ShellDialogsTest::SetUp());
    alert_log_path = TQZStringUTF8(folder_ + "/alert_log.txt");
    set_alerts_logged(1);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    picture_.width = picture_.height = 100;
    set_current_edit_area(&area_);
  }
  void TearDown() override {
    // The area is a member of the fixture, so the global must let go of it before the fixture is
    // destroyed.
    set_current_edit_area(nullptr);
    set_alerts_logged(0);
    tbxtest_clear_answers();
    ShellDialogsTest::TearDown();
  }
  // Counts line feeds, so an alert adds one to the result for each line it ends in the log.
  int alerts() const {
    std::string log = tbxtest::read_file(folder_ + "/alert_log.txt");
    int n = 0;
    for (char c : log) n += c == '\n';
    return n;
  }
  // The front document: a 100 x 100 picture.
  canvas picture_;
  // Declared after the picture it points to, so it is destroyed first.
  BrslWinEditArea area_{LongRect{}, &picture_, nullptr, false};
};

struct RectCase {
  const char* name;
  ShortRect rect;
  uint8_t mode;
  int32_t scale;
  std::vector<int16_t> answers;  // item hits in order; the last one ends the dialog
  bool want_result;
  // Read only when want_result is true. Otherwise the test compares with the input rectangle, so
  // those cases leave it empty.
  ShortRect want_rect;
  uint8_t want_mode;
  int want_alerts;
};

class SelectionRectCases : public SelectionRectDialog, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SelectionRectCases, ConfirmsOnlyRectanglesInsideThePicture) {
  const RectCase& c = GetParam();
  picture_.view.zoom = c.scale;
  for (int16_t item : c.answers) tbxtest_push_answer(item);
  ShortRect rect = c.rect;
  uint8_t mode = c.mode;
  EXPECT_EQ(edit_rectangle_dialog(&rect, &mode), c.want_result);
  const ShortRect& want = c.want_result ? c.want_rect : c.rect;
  EXPECT_EQ(rect.top, want.top);
  EXPECT_EQ(rect.left, want.left);
  EXPECT_EQ(rect.bottom, want.bottom);
  EXPECT_EQ(rect.right, want.right);
  EXPECT_EQ(mode, c.want_result ? c.want_mode : c.mode);
  EXPECT_EQ(alerts(), c.want_alerts);
  // An empty queue shows that the dialog took each hit. In the cases with answers 1 and 2 it
  // proves that the refused confirmation left the dialog open for the cancel.
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(tbx_front_window(), nullptr);  // the dialog is gone
}

constexpr uint8_t kSize = kRectModeOriginSize, kCorners = kRectModeCorners;

// Item 1 confirms, 2 cancels, 7 switches to origin and size, 8 to corners. In a picture 100 high a
// bottom of 100 is refused with one alert, while 99 passes at zoom 0x10000. At 0x8000 the same 99
// is refused and 98 fits. Corners with bottom equal to top are refused without an alert, yet a
// zero size is accepted in the other mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRectCases,
    ::testing::Values(
        RectCase{"OriginSizeOk", {10, 20, 30, 60}, kSize, 0x10000, {1}, true, {10, 20, 30, 60}, kSize, 0},
        RectCase{"ZeroSizeAccepted", {10, 20, 10, 20}, kSize, 0x10000, {1}, true, {10, 20, 10, 20}, kSize, 0},
        RectCase{"CornersNotOrderedStaySilently", {10, 20, 10, 60}, kCorners, 0x10000, {1, 2}, false, {}, kCorners, 0},
        RectCase{"BottomAtPictureHeightRefused", {0, 0, 100, 50}, kSize, 0x10000, {1, 2}, false, {}, kSize, 1},
        RectCase{"LastPixelAccepted", {0, 0, 99, 99}, kCorners, 0x10000, {1}, true, {0, 0, 99, 99}, kCorners, 0},
        RectCase{"ZoomedOutStepRefusesLastPixel", {0, 0, 99, 50}, kSize, 0x8000, {1, 2}, false, {}, kSize, 1},
        RectCase{"ZoomedOutStepFits", {0, 0, 98, 98}, kCorners, 0x8000, {1}, true, {0, 0, 98, 98}, kCorners, 0},
        RectCase{"SwitchToCornersKeepsTheRectangle", {10, 20, 30, 60}, kSize, 0x10000, {8, 1}, true, {10, 20, 30, 60},
                 kCorners, 0},
        RectCase{"SwitchBackAndForth", {5, 6, 50, 60}, kCorners, 0x10000, {7, 12, 8, 7, 1}, true, {5, 6, 50, 60}, kSize,
                 0},
        RectCase{"FieldHitsChangeNothing", {10, 20, 30, 60}, kSize, 0x10000, {3, 4, 5, 6, 1}, true, {10, 20, 30, 60},
                 kSize, 0},
        RectCase{"Cancel", {10, 20, 30, 60}, kSize, 0x10000, {2}, false, {}, kSize, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionRectDialog, NoEditAreaOrNoTemplateShowsNothing) {
  ShortRect rect{1, 2, 3, 4};
  uint8_t mode = kSize;
  set_current_edit_area(nullptr);
  EXPECT_FALSE(edit_rectangle_dialog(&rect, &mode));
  set_current_edit_area(&area_);
  tbx_close_resource_file(ref_);
  // Marks the file as closed, so the base tear-down doesn't close it a second time.
  ref_ = -1;
  EXPECT_FALSE(edit_rectangle_dialog(&rect, &mode));
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
  // The fields run top, left, bottom, right, so 3 is the bottom that went in.
  EXPECT_EQ(rect.bottom, 3);
}

struct PredicateCase {
  bool document;
  CanvasSelectionFacts facts;
  bool want;
};

class SelectedContent : public ::testing::TestWithParam<PredicateCase> {};

// Builds the selection state from the case's facts, asks once with the document current and once
// with none. The second answer must be false whatever the state holds.
TEST_P(SelectedContent, WeighsTheSelectionEditObjectFirst) {
  const PredicateCase& k = GetParam();
  // A document whose selection state holds what the case says.
  canvas doc;
  CanvasSelectionState& s = doc.selection_state;
  SelectionEditObject edit;
  ListNode path;
  Frisket* frisket = new Frisket;
  s.busy = k.facts.busy;
  if (k.facts.has_selection_edit) {
    s.edit = &edit;
    edit.flag = k.facts.selection_edit_flag;
    if (k.facts.selection_paths_present) list_append(edit.paths, path);
  }
  if (k.facts.friskets_present) list_append(doc.frisket_list, frisket->link);
  s.mask_selection = k.facts.mask_selection_present ? 1 : 0;
  current_canvas = k.document ? &doc : nullptr;
  EXPECT_EQ(canvas_has_selected_content(), k.want);
  // Also keeps the global from pointing at the local document after the test returns.
  current_canvas = nullptr;
  EXPECT_FALSE(canvas_has_selected_content());
  // Once linked, the frisket is left to the document's list, so only one that was never appended
  // is deleted here.
  if (!k.facts.friskets_present) delete frisket;
}

// The busy row is false although friskets and a mask are present. The row after it has an edit
// object with neither paths nor flag, and that too outweighs both. With an edit object, paths or
// the flag alone are enough; without one, a frisket or a mask alone is.
INSTANTIATE_TEST_SUITE_P(Cases, SelectedContent,
                         ::testing::Values(PredicateCase{false, {0, false, false, 0, true, true}, false},
                                           PredicateCase{true, {1, false, false, 0, true, true}, false},
                                           PredicateCase{true, {0, true, false, 0, true, true}, false},
                                           PredicateCase{true, {0, true, true, 0, false, false}, true},
                                           PredicateCase{true, {0, true, false, 1, false, false}, true},
                                           PredicateCase{true, {0, false, false, 0, true, false}, true},
                                           PredicateCase{true, {0, false, false, 0, false, true}, true},
                                           PredicateCase{true, {0, false, false, 0, false, false}, false}));

}  // namespace
