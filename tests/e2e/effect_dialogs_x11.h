// The effect dialogs on the X11 backend, on an X server of the test's own: a document of a
// paper colour is made and prepared, a menu command opens its dialog, the dialog is pictured
// once drawn and answered with Return (OK), and the document is pictured after the change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace e2e {

// What the dialog's answer does to the document, which the picture after it waits to show. A
// selection's outline moves for as long as it is there, so the screen never holds still after an
// answer that selects: its picture waits for the selection's undo step instead.
enum class DocumentAfter { Changed, Kept, Selected };

// One effect dialog seen on the screen and the document after its OK.
struct EffectOnScreen {
  bool dialog_seen = false;
  // The answer's change came before the picture after it (not the wait's cap running out).
  bool answer_done = false;
  RECT preview{};  // in the dialog picture
  plat::test::RgbImage dialog, after;
  // The dialog again once what the person did with it up has been drawn, before the answer
  // (taken when the test asks for it).
  plat::test::RgbImage dialog_after_while_up;
};

class EffectDialogsX11 : public ProgramRun {
 protected:
  // A 240 x 160 document of the paper colour, prepared, then the command run; the dialog of
  // item_count items (width x height) is pictured and answered with the key (Return: OK); the
  // picture after it is taken once the document shows what the answer did to it.
  EffectOnScreen run_effect(uint32_t paper, const std::function<void(canvas*)>& prepare, const char* command,
                            int16_t item_count, int width, int height, KeySym answer = XK_Return,
                            DocumentAfter outcome = DocumentAfter::Changed,
                            const std::function<void(TbxWindowRecord*)>& while_up = {},
                            const std::function<void()>& after_answer = {}) {
    EffectOnScreen seen;
    plat::test::PrivateXServer server;
    Display* probe = nullptr;
    if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) {
      skipped_ = why;
      return seen;
    }
    probe_ = probe;
    int step = 0, waited = 0;
    // The command runs inside this tick's call: later ticks come from the loops of its dialog and
    // of its progress, and only its return says the document is done with.
    bool command_returned = false;
    canvas* doc = nullptr;
    RECT shown{};
    HWND canvas_window = nullptr;
    plat::test::RgbImage before;
    TickWait wait(120);
    XStillScreen document_drawn, dialog_drawn, dialog_redrawn;
    bool answer_waits = false;
    RECT dialog_on_screen{};
    const auto send_answer = [&] {
      const KeyCode enter = XKeysymToKeycode(probe, answer);
      XTestFakeKeyEvent(probe, enter, True, 0);
      XTestFakeKeyEvent(probe, enter, False, 20);
      XFlush(probe);
    };
    Ticker::start(250, [&] {
      HWND main = main_window();
      if (!main) return;
      TbxWindowRecord* front = tbx_front_window();
      const bool dialog_up = front && tbx_count_dialog_items(front) == item_count;
      if (answer_waits) {
        // The dialog drawn again after what the person did, then the answer.
        if (dialog_up && wait.pending(dialog_redrawn.still(probe, dialog_on_screen, seen.dialog_after_while_up)))
          return;
        answer_waits = false;
        send_answer();
        return;
      }
      if (dialog_up && !seen.dialog_seen) {
        step = 100;
        // The dialog drawn whole before its picture.
        // A dialog kept where it was last placed can lie against the screen's edge, with less of
        // the size asked for on the screen.
        const int h = front->port.globalOriginH, v = front->port.globalOriginV;
        dialog_on_screen = RECT{h, v, std::min(h + width, DisplayWidth(probe, DefaultScreen(probe))),
                                std::min(v + height, DisplayHeight(probe, DefaultScreen(probe)))};
        if (wait.pending(dialog_drawn.still(probe, dialog_on_screen, seen.dialog))) return;
        seen.dialog_seen = true;
        step = 101;
        ShortRect r{};
        tbx_get_dialog_item(front, 3, nullptr, nullptr, &r);
        seen.preview = RECT{r.left, r.top, r.right, r.bottom};
        // What the person does with the dialog up, before the answer.
        if (while_up) while_up(front);
        if (picture_after_while_up_) {
          answer_waits = true;
          return;
        }
        send_answer();
        return;
      }
      if (dialog_up && ++waited > 80) {
        PostMessageA(main, WM_CLOSE, 0, 0);  // the key never arrived: give up
        return;
      }
      if (step >= 100 && !seen.dialog_seen) return;
      switch (step++) {
        case 0:
          return;
        case 1: {
          doc = create_canvas(160, 240, e2e::scratch_document("effect-dialogs-x11"), paper, false);
          if (!doc || !open_document_window(doc, false, "") || !doc->window) {
            step = 199;
            PostMessageA(main, WM_CLOSE, 0, 0);
            return;
          }
          prepare(doc);
          // Without a command the preparation opened the dialog itself, and its return is the
          // dialog's end.
          if (!*command) command_returned = true;
          // The palette windows stay clear of the document the pictures are taken of.
          CommandInvocation hide = performed_invocation();
          run_command_by_name("MenuWindow|Hide_Palettes", &hide);
          update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
          canvas_window = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
          GetWindowRect(canvas_window, &shown);
          return;
        }
        case 2: {
          // The prepared document drawn before the command changes it: no paint still waiting,
          // and the screen holding still (on a loaded machine two reads can fall before the paint).
          if (wait.not_yet(step, !GetUpdateRect(canvas_window, nullptr, FALSE) &&
                                     document_drawn.still(probe, shown, before)))
            return;
          // A command of the table by its row; any other by its menu text.
          if (program_command_table().find_name(command)) {
            CommandInvocation invocation = performed_invocation();
            run_command_by_name(command, &invocation);
          } else {
            unsigned char text[256] = {static_cast<unsigned char>(std::strlen(command))};
            std::memcpy(text + 1, command, text[0]);
            perform_menu_command_by_text(text, nullptr, 0, 0);
          }
          command_returned = true;
          return;
        }
        case 101:
          // The document drawn again after the change, the part the dialog covered too: a screen
          // that holds still between two reads may still wait for the paint of what the dialog
          // uncovered, and a command still laying its tiles repaints parts of the window as its
          // progress takes the paint events (the screen then holds still between them). An answer
          // that keeps the document waits for it to look as it did before the dialog.
          if (outcome == DocumentAfter::Selected) {
            seen.after = x_screen(probe, shown);
            seen.answer_done = command_returned && !GetUpdateRect(canvas_window, nullptr, FALSE) &&
                               newest_undo_record(doc) != nullptr;
          } else {
            seen.answer_done = command_returned && !GetUpdateRect(canvas_window, nullptr, FALSE) &&
                               document_drawn.still(probe, shown, seen.after) &&
                               (seen.after.rgb != before.rgb) == (outcome == DocumentAfter::Changed);
          }
          wait.not_yet(step, seen.answer_done);
          return;
        case 102:
          // What the answer left, looked at before the program's end frees it.
          if (after_answer) after_answer();
          tbxtest_push_answer(3);  // the changed document: Don't Save
          PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
          return;
        default:
          if (step < 100) return;
          step = 199;
          tbxtest_clear_answers();
          Ticker::stop();
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run_afresh();
    XCloseDisplay(probe);
    probe_ = nullptr;
    EXPECT_GE(step, 199);
    return seen;
  }
  std::string skipped_;
  // Set by a test that looks at the dialog again after what it did with the dialog up
  // (EffectOnScreen::dialog_after_while_up).
  bool picture_after_while_up_ = false;
  // The test's connection to its X server while run_effect runs: what the person does with the
  // dialog up goes through it.
  Display* probe_ = nullptr;
};


}  // namespace e2e
