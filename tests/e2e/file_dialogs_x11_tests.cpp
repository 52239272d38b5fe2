// The file dialogs on the X11 backend, on an X server of the test's own, used as a person uses
// them: File > Save As by its shortcut, the new document's name typed into the chooser and
// Return; Save As again onto that name, which asks before the file is replaced: Return answers
// No, and the name typed next goes into the name field, saving under a new name; Save As onto the
// first name once more, answered Yes; then File > Open, a copy's name typed and Return. The screen read back from the server
// (written as PNG files for people to look at, BRISAL_SCREENSHOT_DIR or the test's scratch
// folder) shows each chooser open over the program.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "clock.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "scratch_root.h"
#include "tbx_dialog_answers.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The chooser's window as the interface thread last saw it (all zero while none is up).
struct SeenDialog {
  std::atomic<int> left{0}, top{0}, right{0}, bottom{0};
  bool up() const { return right > left; }
  RECT rect() const { return RECT{left, top, right, bottom}; }
};

void key(Display* dpy, KeySym sym, bool shift = false, bool control = false) {
  const KeyCode shift_code = XKeysymToKeycode(dpy, XK_Shift_L), control_code = XKeysymToKeycode(dpy, XK_Control_L);
  if (shift) XTestFakeKeyEvent(dpy, shift_code, True, 0);
  if (control) XTestFakeKeyEvent(dpy, control_code, True, 0);
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 10);
  if (control) XTestFakeKeyEvent(dpy, control_code, False, 0);
  if (shift) XTestFakeKeyEvent(dpy, shift_code, False, 0);
  XFlush(dpy);
  std::this_thread::sleep_for(30ms);
}

// Lower-case letters, digits, '.', '/', '-' and '_', as typed on the keyboard.
void type(Display* dpy, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '.': key(dpy, XK_period); break;
      case '/': key(dpy, XK_slash); break;
      case '-': key(dpy, XK_minus); break;
      case '_': key(dpy, XK_minus, true); break;
      default: key(dpy, XStringToKeysym(std::string(1, c).c_str())); break;
    }
  }
}

template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

class FileDialogsX11 : public ProgramRun {};

TEST_F(FileDialogsX11, APersonSavesANewDocumentAndOpensACopyThroughTheChooser) {
  // The program on the test's own X server instead of the headless desktop.
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  // A folder whose path the keyboard types as it stands.
  const std::string folder = testkit::scratch_path("dialogs-x11");
  fs::create_directories(folder);
  const std::string saved = folder + "/drawn.rif", copy = folder + "/copy.rif", other = folder + "/drawn2.rif";

  SeenDialog dialog, box;
  std::atomic<bool> ready{false}, done{false}, opened{false};
  std::atomic<int> replace_step{0};  // how far the save over the file that is there came
  std::wstring box_caption, chooser_title;
  std::atomic<int> stage{0};  // how far the driver came
  bool save_options_seen = false, uncompressed_enabled = false, alpha_fixed = false, open_options_seen = false;
  RECT main_rect{};
  plat::test::RgbImage save_picture, open_picture, replace_picture, mended_picture;
  std::thread driver;
  int step = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    // Also while a chooser runs its own loop: where it stands, and which document is current.
    HWND shown = FindWindowExW(nullptr, nullptr, L"#32770", nullptr);
    RECT r{};
    if (shown && IsWindowVisible(shown)) GetWindowRect(shown, &r);
    dialog.left = r.left, dialog.top = r.top, dialog.right = r.right, dialog.bottom = r.bottom;
    HWND asking = FindWindowExW(nullptr, nullptr, L"MessageBoxWindow", nullptr);
    RECT b{};
    if (asking && IsWindowVisible(asking)) {
      GetWindowRect(asking, &b);
      wchar_t text[256] = {};
      GetWindowTextW(asking, text, 256);
      box_caption = text;
      if (shown) GetWindowTextW(shown, text, 256), chooser_title = text;
    }
    box.left = b.left, box.top = b.top, box.right = b.right, box.bottom = b.bottom;
    if (current_canvas && current_canvas->file_name == "copy.rif") opened = true;
    // The save chooser carries the options of the chosen type below its own controls; a native
    // document may be saved uncompressed and always keeps its alpha.
    if (shown && stage == 1)
      for (HWND c = GetWindow(shown, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (HWND uncompressed = GetDlgItem(c, 1043)) {
          HWND alpha = GetDlgItem(c, 1044), embed = GetDlgItem(c, 1045);
          save_options_seen = alpha && embed;
          uncompressed_enabled = IsWindowEnabled(uncompressed) != 0;
          alpha_fixed = alpha && !IsWindowEnabled(alpha) && SendMessageW(alpha, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
    // The open chooser tells what the selected file holds and offers numbered files and the
    // thumbnail browser.
    if (shown && stage == 3)
      for (HWND c = GetWindow(shown, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, 1041)) open_options_seen = GetDlgItem(c, 1025) && GetDlgItem(c, 1097) && GetDlgItem(c, 1100);
    switch (step++) {
      case 0:
        return;
      case 1:
        tbxtest_push_answer(1);
        file_new_command();
        GetWindowRect(main, &main_rect);
        ready = true;
        // The pointer, the keyboard and the screen are worked from a thread of the test's own,
        // over the test's connection: the choosers hold this thread in their loops.
        driver = std::thread([&] {
          Display* dpy = probe;
          const int mx = (main_rect.left + main_rect.right) / 2, my = (main_rect.top + main_rect.bottom) / 2;
          XTestFakeMotionEvent(dpy, -1, mx, my, 0);
          XFlush(dpy);
          std::this_thread::sleep_for(500ms);
          key(dpy, XK_s, true, true);  // Save As
          if (!wait_for([&] { return dialog.up(); }, 20s)) return;
          stage = 1;
          save_picture = e2e::x_screen_still(dpy, dialog.rect());  // drawn whole
          const RECT d = dialog.rect();
          XTestFakeMotionEvent(dpy, -1, (d.left + d.right) / 2, d.top + 40, 0);
          type(dpy, saved);
          key(dpy, XK_Return);
          if (!wait_for([&] { return !dialog.up() && fs::exists(saved); }, 20s)) return;
          stage = 2;
          std::this_thread::sleep_for(500ms);
          // Save As onto the file just saved: the chooser asks before replacing it.
          const auto written = fs::last_write_time(saved);
          const auto save_as_onto_the_saved_file = [&] {
            XTestFakeMotionEvent(dpy, -1, mx, my, 0);
            key(dpy, XK_s, true, true);
            if (!wait_for([&] { return dialog.up(); }, 20s)) return false;
            const RECT again = dialog.rect();
            XTestFakeMotionEvent(dpy, -1, (again.left + again.right) / 2, again.top + 40, 0);
            type(dpy, saved);
            key(dpy, XK_Return);
            return wait_for([&] { return box.up(); }, 20s);
          };
          if (!save_as_onto_the_saved_file()) return;
          replace_step = 1;
          const RECT asked = box.rect(), under = dialog.rect();
          replace_picture = e2e::x_screen_still(dpy, RECT{std::min(asked.left, under.left), std::min(asked.top, under.top),
                                                          std::max(asked.right, under.right),
                                                          std::max(asked.bottom, under.bottom)});
          // No, where the question starts: the chooser stays up and the file is as it was.
          key(dpy, XK_Return);
          if (!wait_for([&] { return !box.up(); }, 20s)) return;
          std::this_thread::sleep_for(500ms);
          if (!dialog.up() || fs::last_write_time(saved) != written) return;
          replace_step = 2;
          // The name field has the keyboard again: the name is mended with no click first.
          for (int i = 0; i < 4; ++i) key(dpy, XK_BackSpace);
          type(dpy, "2.rif");
          std::this_thread::sleep_for(300ms);
          mended_picture = e2e::x_screen_still(dpy, dialog.rect());
          key(dpy, XK_Return);
          if (!wait_for([&] { return !dialog.up() && fs::exists(other); }, 20s)) return;
          replace_step = 3;
          std::this_thread::sleep_for(500ms);
          // Save As onto the first file again, and Yes (the other button): the file is written.
          if (!save_as_onto_the_saved_file()) return;
          key(dpy, XK_Left);
          key(dpy, XK_Return);
          if (!wait_for([&] { return !dialog.up() && fs::last_write_time(saved) != written; }, 20s)) return;
          replace_step = 4;
          std::this_thread::sleep_for(500ms);
          fs::copy_file(saved, copy);
          XTestFakeMotionEvent(dpy, -1, mx, my, 0);
          key(dpy, XK_o, false, true);  // Open
          if (!wait_for([&] { return dialog.up(); }, 20s)) return;
          stage = 3;
          open_picture = e2e::x_screen_still(dpy, dialog.rect());
          const RECT o = dialog.rect();
          XTestFakeMotionEvent(dpy, -1, (o.left + o.right) / 2, o.top + 40, 0);
          type(dpy, copy);
          key(dpy, XK_Return);
          if (wait_for([&] { return opened.load(); }, 20s)) stage = 4;
          done = true;
        });
        return;
      default:
        if (!done && step < 400) return;
        step = 999;
        Ticker::stop();
        // Both documents are as saved: closing asks nothing, but no question may hang the run.
        tbxtest_push_answer(3);
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  done = true;
  if (driver.joinable()) driver.join();
  tbxtest_clear_answers();
  XCloseDisplay(probe);
  ASSERT_EQ(step, 999);
  ASSERT_TRUE(ready);
  EXPECT_EQ(stage, 4);
  EXPECT_EQ(replace_step, 4);
  EXPECT_EQ(box_caption, chooser_title);
  // The new document went to the name typed, and the copy came back as the current document.
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(save_options_seen);
  EXPECT_TRUE(uncompressed_enabled);
  EXPECT_TRUE(alpha_fixed);
  EXPECT_TRUE(open_options_seen);
  ASSERT_FALSE(save_picture.rgb.empty());
  ASSERT_FALSE(open_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "save_dialog_x11.png", save_picture));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "open_dialog_x11.png", open_picture));
  ASSERT_FALSE(replace_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "replace_question_x11.png", replace_picture));
  ASSERT_FALSE(mended_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "name_mended_after_question_x11.png", mended_picture));
  // Each chooser shows its light face with the white file list and name field in it.
  for (const plat::test::RgbImage* p : {&save_picture, &open_picture}) {
    int white = 0;
    for (size_t i = 0; i + 2 < p->rgb.size(); i += 3)
      if (p->rgb[i] == 0xFF && p->rgb[i + 1] == 0xFF && p->rgb[i + 2] == 0xFF) ++white;
    EXPECT_GT(white, 20000);
  }
  fs::remove_all(folder);
}

}  // namespace
