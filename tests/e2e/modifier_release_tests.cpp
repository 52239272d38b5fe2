// Ctrl held alone over a document turns a shape tool into the temporary layer adjuster, with the
// property bar on the adjuster's page; Ctrl let go while a dialog that Ctrl+N opened has the
// keyboard gives the tool its page back once the dialog is closed, without a move of the
// pointer.
#include <cstdint>

#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "program_run.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

class ModifierRelease : public ProgramRun {
 protected:
  static int16_t bar_page() {
    PaletteRecord* property_bar = bar(kPropertyBar);
    return property_bar ? property_bar->current_page : -1;
  }
  // A document with the rectangle shape tool, the pointer over it and Ctrl held: the adjuster's
  // page shows. Answers whether it came.
  bool hold_ctrl_over_a_document(int16_t& tool_page) {
    canvas* c = create_canvas(160, 240, "/tmp/modifier-release.rif", 0x00FFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return false;
    set_tool_by_index(tools::kRectShapeTool - 1);
    tool_page = bar_page();
    desktop->input().at(ms(0)).move_to(e2e::screen_of(current_edit_area(), 100, 80)).key_down(VK_CONTROL);
    desktop->input().after(ms(30)).move_by({3, 2});
    return true;
  }
};

TEST_F(ModifierRelease, CtrlLetGoInADialogGivesTheToolItsPageBackWhenTheDialogCloses) {
  int16_t tool_page = -1, held_page = -1, page_after = -1;
  uint8_t active_after = 1;
  size_t documents_before = 0, documents_after = 0;
  bool ctrl_up_on_return = false;
  const bool done = run_steps({
      [&] { return hold_ctrl_over_a_document(tool_page); },
      [&] {
        held_page = bar_page();
        // The New Image dialog runs; Ctrl is let go while it shows, and Escape closes it.
        desktop->input().after(ms(100)).key_up(VK_CONTROL).after(ms(30)).key(VK_ESCAPE);
        documents_before = edit_area_registry().size();
        file_new_command();
        documents_after = edit_area_registry().size();
        ctrl_up_on_return = !(GetKeyState(VK_CONTROL) & 0x8000);
        return true;
      },
      [&] {
        active_after = temporary_adjust_active;
        page_after = bar_page();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(held_page, kAdjusterElsewherePage);
  EXPECT_TRUE(ctrl_up_on_return);              // let go while the dialog ran
  EXPECT_EQ(documents_after, documents_before);  // and the dialog was cancelled
  EXPECT_EQ(active_after, 0);
  EXPECT_EQ(page_after, tool_page);
}

}  // namespace
