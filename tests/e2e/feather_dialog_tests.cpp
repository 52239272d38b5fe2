// Select > Feather through the whole program, its dialog answered as an artist answers it: the
// width typed softens the rectangle selection's edge and Undo gives the hard edge back; a width
// past the widest is refused with its message, and Cancel leaves the selection as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/soften/feather_command.h"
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
constexpr ShortRect kSelected{40, 50, 120, 150};

// The selection's mask along the row through the middle of the rectangle (0 where selected, 255
// where not).
std::vector<uint8_t> middle_row(canvas* c) {
  std::vector<uint32_t> row(kW);
  c->plane_database(plane_colour)->pb_get(80, 0, kW, row.data());
  std::vector<uint8_t> out;
  for (uint32_t v : row) out.push_back(static_cast<uint8_t>(v >> 24));
  return out;
}

int partly_selected(const std::vector<uint8_t>& row) {
  int n = 0;
  for (uint8_t v : row) n += v > 0 && v < 255;
  return n;
}

std::string shown_dialogs() {
  std::string shown;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown += d.kind + ":" + std::to_string(d.id) + " ";
  return shown;
}

canvas* document_with_a_rectangle_selected(const std::string& path) {
  canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  select_tool(Vantyr::Brisal::Tools::kRectSelectionTool);
  make_rectangle_selection(c, kSelected, kCombineNew);
  c->selection_active = 1;
  return c;
}

TEST_F(ProgramRun, FeatherWithAWidthTypedSoftensTheSelectionEdgeAndUndoTakesItBack) {
  std::vector<uint8_t> before, feathered, undone;
  std::string shown;
  int32_t width = 0;
  size_t left_unanswered = 1;
  run_until_up([&](HWND) {
    canvas* c = document_with_a_rectangle_selected(e2e::scratch_document("feather-dialog"));
    ASSERT_NE(c, nullptr);
    before = middle_row(c);
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, "6");
    ASSERT_TRUE(testkit::run_command_row("MenuSelect|Feather"));
    left_unanswered = tbxtest_pending_answers();
    shown = shown_dialogs();
    width = feather_setting();
    feathered = middle_row(c);
    ASSERT_TRUE(testkit::run_command_row("MenuEdit|Undo"));
    undone = middle_row(c);
    close_all_documents(false);
  });
  EXPECT_EQ(left_unanswered, 0u);
  EXPECT_EQ(shown, "dialog:191 ");
  EXPECT_EQ(width, 6 << 16);
  ASSERT_EQ(feathered.size(), static_cast<size_t>(kW));
  // The hard edge had no pixel partly selected; the feathered one ramps across both edges.
  EXPECT_EQ(partly_selected(before), 0);
  EXPECT_GE(partly_selected(feathered), 8);
  EXPECT_EQ(feathered[100], 0);
  EXPECT_EQ(feathered[5], 255);
  EXPECT_GT(feathered[kSelected.left], 0);
  EXPECT_LT(feathered[kSelected.left], 255);
  EXPECT_EQ(undone, before);
}

TEST_F(ProgramRun, FeatherRefusesAWidthPastTheWidestAndCancelLeavesTheSelection) {
  std::vector<uint8_t> before, after;
  std::vector<TbxShownDialog> shown;
  int32_t width_before = 0, width_after = 0;
  run_until_up([&](HWND) {
    canvas* c = document_with_a_rectangle_selected(e2e::scratch_document("feather-dialog-cancel"));
    ASSERT_NE(c, nullptr);
    before = middle_row(c);
    width_before = feather_setting();
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, "60");
    tbxtest_push_answer(1);  // the message about the width
    tbxtest_push_answer(2);
    ASSERT_TRUE(testkit::run_command_row("MenuSelect|Feather"));
    shown = tbxtest_shown_dialogs();
    width_after = feather_setting();
    after = middle_row(c);
    close_all_documents(false);
  });
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, "dialog");
  EXPECT_EQ(shown[1].kind, "alert");
  EXPECT_EQ(shown[2].kind, "dialog");
  EXPECT_EQ(width_after, width_before);
  EXPECT_EQ(after, before);
}

}  // namespace
