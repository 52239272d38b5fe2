// The flips through the whole program: with a rectangle dragged out by the rectangle selection
// tool, Flip Horizontal of the Orientation menu mirrors only the rectangle and Undo takes it back;
// without a selection, Flip Canvas Horizontal of the Canvas menu mirrors the whole picture.
#include <cstdint>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "view_events.h"
#include "selection/select_none.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
namespace tools = Vantyr::Brisal::Tools;

constexpr uint32_t kPaper = 0xFFFFFF, kBlue = 0x1040D0;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

using FlipRun = ProgramRun;

TEST_F(FlipRun, FlipHorizontalMirrorsTheRectangleAndFlipCanvasTheWholePicture) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  uint32_t inside_left = 0, inside_right = 0, outside = 0, after_undo = 0;
  uint32_t canvas_left = 0, canvas_right = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        // The left half blue, the right half paper.
        c = create_canvas(120, 160, e2e::scratch_document("flip-commands"), kPaper, false);
        ASSERT_NE(c, nullptr);
        std::vector<uint32_t> row(80, kBlue);
        for (int16_t y = 0; y < 120; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 0, 80, row.data());
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        set_tool_by_index(tools::kRectSelectionTool - 1);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 40, 30), e2e::screen_of(area, 100, 80));
        return;
      }
      case 2:
        run_menu_command("MenuOrientation|Flip_Horizontal");
        inside_left = colour_at(c, 45, 50);   // took the paper from the rectangle's right end
        inside_right = colour_at(c, 94, 50);  // took the blue from its left end
        outside = colour_at(c, 20, 50);
        run_menu_command("MenuEdit|Undo");
        after_undo = colour_at(c, 45, 50);
        return;
      case 3:
        select_none(c);
        run_menu_command("MenuCanvas|Flip_Canvas_Horizontal");
        canvas_left = colour_at(c, 10, 50);
        canvas_right = colour_at(c, 150, 50);
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(inside_left, kPaper);
  EXPECT_EQ(inside_right, kBlue);
  EXPECT_EQ(outside, kBlue);
  EXPECT_EQ(after_undo, kBlue);
  EXPECT_EQ(canvas_left, kPaper);
  EXPECT_EQ(canvas_right, kBlue);
}

}  // namespace
