// Effects > Fill through the whole program, its dialog answered as an artist answers it: the
// source button chosen and OK fill the rectangle selection alone, Undo gives the paper back, and
// Cancel fills nothing and keeps the source the dialog opened with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "color/current_colours.h"
#include "command_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

constexpr int16_t kW = 200, kH = 160;
constexpr uint32_t kPaper = 0xFFFFFF, kRed = 0xFF0000;
// Item numbers in the Fill dialog, queued as answers; in the same queue 1 is OK and 2 is Cancel.
constexpr int16_t kColourButton = 3, kGradientButton = 4;

// GetPixel takes the row before the column, hence v first. The mask drops the top byte, so paper
// created as 0xFFFFFFFF compares equal to kPaper.
uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

// The rectangle's middle, a point just outside it and one far outside it.
struct Seen {
  // Zero is black, neither paper nor red, so a Seen that was never filled in fails the colour
  // checks.
  uint32_t inside = 0, beside = 0, far = 0;
};
// With the selection's left edge at column 50, column 45 lies five pixels outside it on the same
// row as the middle.
Seen seen(canvas* c) { return Seen{colour_at(c, 100, 80), colour_at(c, 45, 80), colour_at(c, 10, 10)}; }

canvas* document_with_a_rectangle_selected(const std::string& path) {
  canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  select_tool(Vantyr::Brisal::Tools::kRectSelectionTool);
  // The order is top, left, bottom, right: rows 40 to 120 and columns 50 to 150, which puts the
  // middle at h 100, v 80.
  make_rectangle_selection(c, ShortRect{40, 50, 120, 150}, kCombineNew);
  c->selection_active = 1;
  set_painting_colour(kRed);
  // Full opacity lets the test expect exactly kRed rather than a blend with the paper.
  fill_opacity_setting = 1.0;
  return c;
}

TEST_F(ProgramRun, FillWithTheColourButtonChosenFillsTheSelectionAndUndoTakesItBack) {
  Seen filled, undone;
  std::string shown;
  int16_t source = -1;
  // Starts at a failing value: an ASSERT inside the lambda leaves only the lambda, and the checks
  // after it still run.
  size_t left_unanswered = 1;
  run_until_up([&](HWND) {
    canvas* c = document_with_a_rectangle_selected(e2e::scratch_document("fill-dialog"));
    ASSERT_NE(c, nullptr);
    // Starts on the other source, so ending on kFillWithColour shows that the button's choice was
    // kept.
    fill_with_setting = kFillWithGradient;
    tbxtest_clear_shown_dialogs();
    // Both answers are queued before the command runs, in the order the dialog takes them: the
    // Colour button, then OK.
    tbxtest_push_answer(kColourButton);
    tbxtest_push_answer(1);
    ASSERT_TRUE(testkit::run_command_row("MenuEffects|Fill"));
    left_unanswered = tbxtest_pending_answers();
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown += d.kind + ":" + std::to_string(d.id) + " ";
    source = fill_with_setting;
    filled = seen(c);
    ASSERT_TRUE(testkit::run_command_row("MenuEdit|Undo"));
    undone = seen(c);
    close_all_documents(false);
  });
  EXPECT_EQ(left_unanswered, 0u);
  // One entry for each of the two answers.
  EXPECT_EQ(shown, "dialog:222 dialog:222 ");
  EXPECT_EQ(source, kFillWithColour);
  EXPECT_EQ(filled.inside, kRed);
  EXPECT_EQ(filled.beside, kPaper);
  EXPECT_EQ(filled.far, kPaper);
  EXPECT_EQ(undone.inside, kPaper);
}

TEST_F(ProgramRun, FillCancelledFillsNothingAndKeepsTheSource) {
  Seen after;
  int16_t source = -1;
  run_until_up([&](HWND) {
    canvas* c = document_with_a_rectangle_selected(e2e::scratch_document("fill-dialog-cancel"));
    ASSERT_NE(c, nullptr);
    fill_with_setting = kFillWithColour;
    // Gradient is chosen before Cancel, so the source has a change to discard.
    tbxtest_push_answer(kGradientButton);
    tbxtest_push_answer(2);
    ASSERT_TRUE(testkit::run_command_row("MenuEffects|Fill"));
    source = fill_with_setting;
    after = seen(c);
    close_all_documents(false);
  });
  EXPECT_EQ(source, kFillWithColour);
  EXPECT_EQ(after.inside, kPaper);
  EXPECT_EQ(after.far, kPaper);
}

}  // namespace
