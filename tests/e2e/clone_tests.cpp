// Quick Clone from the File menu in the running program: the painted document becomes the clone
// source and a new document to paint into opens, with the cloner chosen when the preference asks.
#include "app/files/preference_fields.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "program_run.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/clone_commands.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class CloneCommands : public ProgramRun {};

TEST_F(CloneCommands, QuickCloneOpensADestinationAndChoosesTheCloner) {
  int tick = 0;
  canvas* source = nullptr;
  canvas* clone = nullptr;
  picture* clone_source_seen = nullptr;
  int16_t tool = 0;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;  // the start-up finishes
      case 1: {
        source = create_canvas(90, 120, e2e::scratch_document("clone-source"), 0x00FFFFFF, false);
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(open_document_window(source, false, ""));
        quick_clone_options() = kQuickCloneSwitchBrush;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuFile|Quick_Clone", &invocation);
        clone = current_canvas;
        clone_source_seen = clone_source;
        tool = current_tool_id();
        break;
      }
      default:
        close_all_documents(false);
        SendMessageA(main, WM_CLOSE, 0, 0);
        Ticker::stop();
        break;
    }
  });
  run("");
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone_source_seen, source);
  EXPECT_EQ(tool, Vantyr::Brisal::Tools::kClonerTool);
}

}  // namespace
