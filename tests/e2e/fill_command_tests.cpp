// Effects > Fill through the whole program: a rectangle dragged out with the rectangle selection
// tool, Ctrl+F opens the Fill dialog, the Gradient button and then OK are clicked, and the
// rectangle alone takes the gradient; Undo gives the paper back.
#include <cstdint>
#include <vector>

#include "color/current_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/working_colours_gradient.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/selection_state.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "tick_wait.h"
#include "TbxWindowRecord.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

constexpr uint32_t kPaper = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

POINT centre_of_item(TbxWindowRecord* dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  return POINT{(r.left + r.right) / 2 + dialog->port.globalOriginH, (r.top + r.bottom) / 2 + dialog->port.globalOriginV};
}

using FillRun = ProgramRun;

TEST_F(FillRun, CtrlFOpensTheFillDialogAndOkFillsTheRectangleWithTheGradient) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  uint32_t left = 0, right = 0, outside = 0, after_undo = 0;
  int16_t source_after = -1;
  // Each step waits for what the last one set going: under load the drag, the dialog and the
  // fill each take more ticks than they do on an idle machine.
  e2e::TickWait wait(100);
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    const bool dialog_up = front && tbx_count_dialog_items(front) == 8;
    if (step >= 3 && dialog_up && !dialog_seen) {
      // The Fill dialog is up: the Gradient button, then OK.
      dialog_seen = true;
      desktop->input().at(ms(0)).move_to(centre_of_item(front, 4)).click();
      desktop->input().after(ms(40)).move_to(centre_of_item(front, 1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(120, 160, e2e::scratch_document("fill-command"), kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        current_colours().current = kRed;
        current_colours().background = kBlue;
        // The two-point gradient of these colours, linear from left to right (the run starts with
        // the gradient library's first gradient).
        refresh_two_point_gradient();
        gradient_state().type = 0;
        gradient_state().angle = 0;
        mark_gradient_ramp_stale();
        set_tool_by_index(tools::kRectSelectionTool - 1);
        BrslEditArea* area = current_edit_area();
        ASSERT_NE(area, nullptr);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 20, 30), e2e::screen_of(area, 120, 80));
        return;
      }
      case 2: {
        // The shortcut once the drag has made the rectangle.
        uint8_t rectangle = 0;
        if (wait.not_yet(step, !input_pending() && canvas_has_selection(c, &rectangle))) return;
        desktop->input().at(ms(0)).key_down(VK_CONTROL).key('F').key_up(VK_CONTROL);
        return;
      }
      case 3: {
        // The dialog came, took both clicks and went, and the rectangle shows the fill.
        const bool filled = colour_at(c, 60, 50) != kPaper;
        if (wait.not_yet(step, dialog_seen && !dialog_up && !input_pending() && filled)) return;
        left = colour_at(c, 21, 50);
        right = colour_at(c, 118, 50);
        outside = colour_at(c, 10, 50);
        source_after = fill_with_setting;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 60, 50);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(source_after, kFillWithGradient);
  // From the background colour on the left to the current colour on the right.
  EXPECT_GE(left & 0xFF, 0xE0u);
  EXPECT_LE(left >> 16, 0x20u);
  EXPECT_GE(right >> 16, 0xE0u);
  EXPECT_LE(right & 0xFF, 0x20u);
  EXPECT_EQ(outside, kPaper);
  EXPECT_EQ(after_undo, kPaper);
}

}  // namespace
