// The session ending while an effect dialog is up, through the whole program: the dialog ends as
// cancelled, the command returns without changing the document, and the run quits unattended
// with a recovery copy of the changed document instead of waiting for a second quit signal.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_metrics.h"
#include "windows/document_lifecycle.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::Ticker;

constexpr uint32_t kPaper = 0xFFFFFF, kBlue = 0x1040D0;
constexpr int16_t kHeight = 80, kWidth = 120;

// The recovery copies in the folder (the recovery library keeps its own list there too).
size_t copies_in(const std::string& folder) {
  std::error_code error;
  size_t count = 0;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
    if (it->path().extension() == ".RIF") ++count;
  return count;
}

// What one run saw: whether the dialog came up, whether its command came back and what it left.
struct DialogRun {
  bool dialog_seen = false;
  bool command_returned = false;
  int16_t height_after = 0;
  std::string recovery;
  int status = -1;
};

class EffectDialogQuit : public ProgramRun {
 protected:
  // Opens a changed blue document, runs the command, and ends the session by `end` once a dialog
  // other than the document is in front. The run must then end by itself: a tick that comes
  // long after that quits it, so that a dialog that does not end fails the test, not hangs it.
  DialogRun run_command_and_end(const char* command, const std::function<void()>& end) {
    DialogRun seen;
    int step = 0, waits = 0;
    canvas* c = nullptr;
    TbxWindowRecord* document = nullptr;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main) return;
      TbxWindowRecord* front = tbx_front_window();
      if (step == 2 && !seen.dialog_seen && front && front != document && tbx_count_dialog_items(front) > 0) {
        seen.dialog_seen = true;
        end();
        return;
      }
      if (step == 2 && ++waits > 100) {
        Ticker::stop();
        quit_saving_nothing(main, 8);
        return;
      }
      if (step == 0) {
        step = 1;
        return;
      }
      if (step != 1) return;
      step = 2;
      c = create_canvas(kHeight, kWidth, e2e::scratch_document("effect-dialog-quit"), kPaper, false);
      ASSERT_NE(c, nullptr);
      std::vector<uint32_t> row(kWidth, kBlue);
      for (int16_t y = 0; y < kHeight; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 0, kWidth, row.data());
      ASSERT_TRUE(open_document_window(c, false, ""));
      document = tbx_front_window();
      set_document_changed(c->document_changed, true);
      seen.recovery = recovery_folder();
      std::error_code error;
      fs::remove_all(seen.recovery, error);
      CommandInvocation invocation = performed_invocation();
      run_command_by_name(command, &invocation);
      seen.command_returned = true;
      seen.height_after = c->height;
    });
    seen.status = run_afresh();
    Ticker::stop();
    forget_window_classes();
    plat::reset_system_metrics();
    return seen;
  }
};

void expect_cancelled_and_kept(const DialogRun& seen) {
  EXPECT_TRUE(seen.dialog_seen);
  EXPECT_TRUE(seen.command_returned);
  EXPECT_EQ(seen.height_after, kHeight);
  EXPECT_EQ(seen.status, 0);
  ASSERT_FALSE(seen.recovery.empty());
  EXPECT_EQ(copies_in(seen.recovery), 1u) << seen.recovery;
}

// The quit signal itself, through the program's own handler: one signal is enough.
TEST_F(EffectDialogQuit, AQuitSignalDuringCanvasSizeCancelsItAndQuitsKeepingARecoveryCopy) {
  const DialogRun seen = run_command_and_end("MenuCanvas|Canvas_Size", [] { kill(getpid(), SIGTERM); });
  expect_cancelled_and_kept(seen);
}

// Dialogs that run their own event loop, each of another kind of loop. The end is announced as
// the signal announces it (a process takes the quit signal once only).
class EveryEffectDialog : public EffectDialogQuit, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryEffectDialog, EndsAsCancelledWhenTheSessionEnds) {
  const DialogRun seen = run_command_and_end(GetParam(), [] {
    plat::announce_session_end();
    PostMessageA(main_window(), WM_NULL, 0, 0);
  });
  expect_cancelled_and_kept(seen);
}

INSTANTIATE_TEST_SUITE_P(Loops, EveryEffectDialog,
                         ::testing::Values("MenuCanvas|Canvas_Size", "MenuCanvas|Resize", "MenuEsoterica|Maze",
                                           "MenuFocus|Soften", "MenuAnnotations|Annotate", "MenuOther|Huespeak",
                                           "MenuCanvas|Surface_Lighting", "MenuCanvas|Make_Mosaic"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(name.find('|') + 1);
                         });

}  // namespace
