// Canvas > Canvas Size through the whole program: the dialog opens over a blue document, 20 is
// typed as the rows to add on top and OK clicked; the document is 20 rows higher with paper
// above the old picture, and Undo gives the old size back.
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
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

constexpr uint32_t kPaper = 0xFFFFFF, kBlue = 0x1040D0;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

using CanvasSizeRun = ProgramRun;

TEST_F(CanvasSizeRun, TheDialogAddsTheTypedRowsOnTopAndUndoTakesThemAway) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  int16_t height_after = 0, height_undone = 0;
  uint32_t top_after = 0, moved_after = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (step >= 2 && front && tbx_count_dialog_items(front) == 24 && !dialog_seen) {
      dialog_seen = true;
      // The top field's text is selected: the typed rows replace it.
      ShortRect ok{};
      tbx_get_dialog_item(front, 1, nullptr, nullptr, &ok);
      desktop->input().at(ms(0)).key('2', L'2').key('0', L'0');
      desktop->input().after(ms(40)).move_to(POINT{(ok.left + ok.right) / 2 + front->port.globalOriginH,
                                                   (ok.top + ok.bottom) / 2 + front->port.globalOriginV}).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(80, 120, e2e::scratch_document("canvas-size"), kPaper, false);
        ASSERT_NE(c, nullptr);
        c->paper_colour = kPaper;
        std::vector<uint32_t> row(120, kBlue);
        for (int16_t y = 0; y < 80; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 0, 120, row.data());
        ASSERT_TRUE(open_document_window(c, false, ""));
        return;
      }
      case 2:
        run_menu_command("MenuCanvas|Canvas_Size");
        height_after = c->height;
        top_after = colour_at(c, 10, 5);
        moved_after = colour_at(c, 10, 25);
        run_menu_command("MenuEdit|Undo");
        height_undone = c->height;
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
  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(height_after, 100);
  EXPECT_EQ(top_after, kPaper);
  EXPECT_EQ(moved_after, kBlue);
  EXPECT_EQ(height_undone, 80);
}

}  // namespace
