// The image hose's nozzle dialogs on the X11 backend, on an X server of the test's own: Load
// Nozzle of a picture that carries no layout asks for it, Add Nozzle to Library asks for the
// name, Check Out Nozzle for the scale and Set Nozzle Scale for the brush's scale. Each dialog is
// read from the screen, written as a PNG file for people to look at (BRISAL_SCREENSHOT_DIR or the
// test's scratch folder) and answered with Return, which is its OK. Create Drop Shadow's dialog
// comes last, over the checked-out nozzle.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_commands.h"
#include "content/nozzle_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/save_flow.h"
#include "png_image.h"
#include "private_x_server.h"
#include "kept_brush.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_session.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::picture_dir;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::x_screen;

struct DialogStep {
  const char* name;           // of the PNG file
  std::function<void()> run;  // opens the dialog
  int16_t item_count;
  int width, height;
};

class NozzleDialogsX11 : public ProgramRun {};

TEST_F(NozzleDialogsX11, EachNozzleDialogShowsItsFieldsAndReturnAcceptsIt) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  const std::string nozzle_path = picture_dir() + "nozzle-dialogs-plain.rif";
  const auto command = [](const char* name) {
    return [name] {
      CommandInvocation invocation = performed_invocation();
      run_command_by_name(name, &invocation);
    };
  };
  const std::vector<DialogStep> steps = {
      {"nozzle_layout_dialog_x11.png",
       [&] {
         tbxtest_push_file_answer(1, nozzle_path.c_str());
         load_current_nozzle();
       },
       20, 330, 268},
      {"add_nozzle_dialog_x11.png", [] { add_nozzle_to_library(); }, 4, 360, 110},
      {"check_out_nozzle_dialog_x11.png", command("MenuOther|Check_Out_Nozzle"), 5, 280, 100},
      {"nozzle_scale_dialog_x11.png", command("MenuOther|Set_Nozzle_Scale"), 8, 300, 130},
      {"drop_shadow_dialog_x11.png",
       [&] {
         // A layer of the checked-out document, current, to give a shadow.
         canvas* doc = current_canvas;
         layer* l = doc ? create_layer(20, 30, 0x000000FF) : nullptr;
         if (!l) return;
         l->bounds = ShortRect{10, 10, 30, 40};
         l->origin_h = l->origin_v = 10;
         l->attributes.mask_enabled = 1;
         doc->append_child(l);
         doc->set_current_layer(l);
         command("MenuObjects|Create_Drop_Shadow")();
       },
       21, 360, 262},
  };
  std::vector<plat::test::RgbImage> seen(steps.size());
  size_t at = 0;
  int settle = 0, waited = 0;
  bool started = false, finished = false;
  e2e::TickWait wait;
  e2e::XStillScreen dialog_drawn;
  // Set Nozzle Scale changes the brush: it goes back before the run ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || finished) return;
    if (!started) {
      brush.take();
      // A picture without a layout, kept as a file for Load Nozzle to open.
      canvas* plain = create_canvas(120, 120, nozzle_path, 0x002080C0, false);
      plain->note.clear();
      save_document(plain, 0, true, false, false);
      release_cruiser(plain);
      started = true;
      return;
    }
    if (at >= steps.size()) {
      finished = true;
      brush.put_back();
      Ticker::stop();
      // The shadowed document is changed: Don't Save.
      tbxtest_push_answer(3);
      tbxtest_push_answer(3);
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    const DialogStep& step = steps[at];
    TbxWindowRecord* front = tbx_front_window();
    const bool up = front && tbx_is_dialog(front) && tbx_count_dialog_items(front) == step.item_count;
    if (!up) {
      if (settle == 0) {
        settle = 1;
        step.run();  // returns once the dialog is answered
        return;
      }
      if (settle >= 3) {  // answered: the next one
        ++at;
        settle = 0;
        waited = 0;
      }
      return;
    }
    if (settle < 2) settle = 2;
    if (settle == 2) {
      // The dialog drawn whole before its picture.
      const int h = front->port.globalOriginH, v = front->port.globalOriginV;
      if (wait.pending(dialog_drawn.still(probe, RECT{h, v, h + step.width, v + step.height}, seen[at]))) return;
      const KeyCode enter = XKeysymToKeycode(probe, XK_Return);
      XTestFakeKeyEvent(probe, enter, True, 0);
      XTestFakeKeyEvent(probe, enter, False, 20);
      XFlush(probe);
      settle = 3;
      return;
    }
    if (++waited > 80) {  // the key never arrived: give up
      finished = true;
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  tbxtest_clear_answers();
  ASSERT_EQ(at, steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].name);
    ASSERT_FALSE(seen[i].rgb.empty());
    EXPECT_TRUE(plat::test::write_png(picture_dir() + steps[i].name, seen[i]));
  }
}

}  // namespace
