// A whole-program run inside the test process: the program's own entry on a headless desktop,
// with the program folder of the built executable (its language folder and resource files),
// and the broker in a folder of the test's own so that no other run is taken for a running
// instance.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/frame/run_loop.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "app/graphics/screen_geometry.h"
#include "content/contents_manager.h"
#include "desktop.h"
#include "scratch_root.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "files/new_image_settings.h"
#include "selection/floating/layer_adjuster.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_globals.h"
#include "tbx_text.h"
#include "user_answers.h"
#include "user_metrics.h"
#include "win32_module.h"
#include "win32_registry.h"
#include "win32_user.h"
#include "windows/document_lifecycle.h"

namespace e2e {

// The broker's folder, and in it the preference file, the dialogs' documents folder, the scratch
// files and the home of the runs. Set again before each test: the file sandbox of the unit test
// kit points them at its own folder when a test first asks it for a folder, and every test after
// would find what that one left there. The sandbox is made first, so that it never moves them in
// the middle of a test.
inline void point_environment_at(const std::string& made) {
  (void)tbxtest::sandbox();
  setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
  setenv("HOME", (made + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (made + "/config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (made + "/documents").c_str(), 1);
  setenv("XDG_CACHE_HOME", (made + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
  std::error_code error;
  std::filesystem::create_directories(made + "/home", error);
}

// A private runtime folder: set before anything asks the broker for its folder. It goes with
// the test process's temporary folder, whatever the runs left in it.
inline std::string private_runtime_folder() {
  static std::string folder = [] {
    std::string made = testkit::make_unique_folder("brisal-e2e-");
    point_environment_at(made);
    return made;
  }();
  return folder;
}

// A folder of the test's own in the private runtime folder, empty: what an earlier round of the
// test left there (a repeated run in one process) would otherwise be found in it.
inline std::string fresh_folder(const std::string& name) {
  const std::string folder = private_runtime_folder() + "/" + name;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
  return folder;
}

// A document's file, `name`.rif, alone in a fresh folder of the test's own: two runs of the tests at
// once do not share it, and the file name the program shows stays the plain one.
inline std::string scratch_document(const std::string& name) { return fresh_folder(name) + "/" + name + ".rif"; }

// Calls back on the interface thread, every `period` of clock time, while the program runs.
class Ticker {
 public:
  static void start(UINT period, std::function<void()> tick) {
    callback() = std::move(tick);
    last_tick() = std::chrono::steady_clock::now();
    SetTimer(nullptr, 0, period, [](HWND, UINT, UINT_PTR, DWORD) {
      if (!callback()) return;
      last_tick() = std::chrono::steady_clock::now();
      callback()();
    });
  }
  static void stop() { callback() = nullptr; }
  // When the test last had a tick begin (or its ticks start): a dialog the ticks answer sees
  // them come while it waits.
  static std::chrono::steady_clock::time_point& last_tick() {
    static std::chrono::steady_clock::time_point t;
    return t;
  }

 private:
  static std::function<void()>& callback() {
    static std::function<void()> f;
    return f;
  }
};

// File New with its dialog answered OK, as a person makes a document: the new document, null
// when none came.
inline canvas* document_from_file_new() {
  tbxtest_push_answer(1);
  file_new_command();
  return current_canvas;
}

// A document of the size on white paper, shown in its window: null when it could not be made or
// shown.
inline canvas* shown_white_document(int16_t height, int16_t width, const std::string& path) {
  canvas* c = create_canvas(height, width, path, 0x00FFFFFF, false);
  return c && open_document_window(c, false, "") ? c : nullptr;
}

// What a run remembers for the rest of the process and a new process starts without. The brush
// chosen, loaded and built: a start saves the brush it finds loaded before it loads its own, so
// the next run would store the last run's brush (a test's hand-made one among them) under its
// first variant's name and paint with it. The tool each tablet pointer had: an earlier run's pen
// would come near with the tool it was left with there. The colour set's last click: this run's
// virtual clock gives its clicks the very times of the last run's, so a click on the swatch the
// last run clicked would be taken for a double click, and open the swatch's name for editing.
// The colour sentences filed in the history. How the colour commands show their colours (the
// readout square's mode a click on it moves on). The surface texture's settings and lights: a
// light the last run added would be where this run's click on the sphere adds its own, so the
// click would pick it up instead. The ids the bars' menus are given: counted on from run to run,
// they would reach those of the menus loaded on demand, and a tool's context menu would be found
// as the empty sub-menu of a bar under its id. The Layers list's last click: its time is in the
// ticks of a run that has ended, so this run's first click on the same row could count as its
// second and open the layer's dialog instead of only selecting it. The icon buttons' last click,
// likewise: a click on the button the last run clicked, at its very tick, would be its double
// click, which runs the group's double-click command (a tool's options) instead of choosing it.
void forget_run_memory();

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts as a new process does: no preferences, documents or cache of an earlier
    // test's runs.
    for (const char* kept : {"/config", "/documents", "/cache", "/data", "/home"}) {
      std::error_code error;
      std::filesystem::remove_all(private_runtime_folder() + kept, error);
    }
    point_environment_at(private_runtime_folder());
    // The registry is read from its file once a process, and the file went with the folder: an
    // earlier test's main window placement (made on its own X server's smaller screen), kept
    // folders and the like would be this test's otherwise.
    plat::registry_use_file(plat::registry_default_file_path());
    // The next new document's size is kept for a process's run and never stored, and the
    // default names count from 1 in each process.
    new_image_settings() = NewImageSettings{};
    untitled_counter() = 1;
    // The interface language is read from the registry at a process's first call.
    forget_ui_language();
    // The layer adjuster's last press, by whose time and place the next press counts as a double
    // click: the virtual clock of this run gives its presses the very times of the last run's,
    // so a press where the last run pressed would be taken for the second click of a pair.
    layer_adjuster_click_memory() = LayerAdjusterClickMemory{};
    // Alert answers an earlier test queued and its run never took are not this test's.
    tbxtest_clear_answers();
    // A question about the settings files asked between runs makes a contents manager that no
    // run owns; the next start would take it, made outside a run, for its own. A new process
    // starts without one.
    delete_contents_manager();
    forget_run_memory();
    desktop = std::make_unique<plat::test::Desktop>();
    unsigned char folder[256] = {};
    tbx_cstr_to_pstr(BRISAL_PROGRAM_FOLDER, folder);
    tbx_set_program_folder(folder, 0);
    // The program's interface files and content (its shipped brush libraries among it) lie
    // beside the program, as in a run of the executable.
    set_program_folder(TQZStringUTF8(BRISAL_PROGRAM_FOLDER));
    // The welcome pages would hold the run in their modal loop; a test that wants them asks.
    set_startup_welcome_proc([] {});
  }
  void TearDown() override {
    EXPECT_EQ(ended_after_error_, "") << "a run of this test ended after an error";
    set_startup_welcome_proc(nullptr);
    set_program_folder(TQZStringUTF8());
    Ticker::stop();
    desktop.reset();
    // The runs read the monitors of their desktop into the program's screen geometry, which a
    // process keeps until a display change: a test after this one, on a screen of its own and
    // with no run to see the change, would place its windows on this test's monitors.
    get_screen_geometry() = ScreenGeometry{};
  }
  // A run whose program ended after an error skips the release of what it made for the run,
  // and the next run in the process would meet its palettes, documents and tool: the test fails
  // at its end. The run's standard error goes to a scratch file to be read for the program's word
  // on its end (a pipe could fill and hold the run), then on to the test's own.
  int run(const char* command_line) {
    std::string line = command_line;
    session_ended_by_watch_ = false;
    watch_unanswered_modals();
    std::fflush(stderr);
    FILE* scratch = std::tmpfile();
    const int kept = scratch ? dup(STDERR_FILENO) : -1;
    if (kept >= 0) dup2(fileno(scratch), STDERR_FILENO);
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
    stop_watching_modals();
    // The session's end the watch announced was this run's own: the next run starts without it.
    if (session_ended_by_watch_) plat::reset_system_metrics();
    std::fflush(stderr);
    std::string said;
    if (kept >= 0) {
      dup2(kept, STDERR_FILENO);
      close(kept);
      std::rewind(scratch);
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, scratch)) > 0;) said.append(chunk, n);
      std::fwrite(said.data(), 1, said.size(), stderr);
      std::fflush(stderr);
    }
    if (scratch) std::fclose(scratch);
    if (said.find("Brisal: the program ended after an") != std::string::npos) ended_after_error_ += said;
    return status;
  }
  // How long a modal wait may go on with no answer queued for it and no tick of the test begun,
  // by the clock on the wall: a dialog the test answers by its ticks or by keys it sent sees
  // them well within this even on a loaded machine.
  std::chrono::milliseconds unanswered_modal_limit{15000};
  // True once a run of this test met a modal wait nobody answered.
  bool met_unanswered_modal() const { return unanswered_modal_; }
  static HWND main_window() { return FindWindowExA(nullptr, nullptr, kMainWindowClass, nullptr); }
  // A new process would register the program's window classes afresh.
  static void forget_window_classes() {
    for (const char* name : {kMainWindowClass, kSubWindowClass, kSubMdiWindowClass})
      UnregisterClassA(name, GetModuleHandleA(nullptr));
  }
  // A run as a new process would make it: the window classes and the run loop's flags start
  // afresh. The run's exit status.
  int run_afresh() {
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    return run("");
  }
  // Ends a run from its tick: the ticks stop and the quit is asked, every changed document
  // (up to `documents` of them) answered with not saving it.
  static void quit_saving_nothing(HWND main, int documents) {
    Ticker::stop();
    for (int i = 0; i < documents; ++i) tbxtest_push_answer(3);
    PostMessageA(main, WM_CLOSE, 0, 0);
  }
  // One run that quits once its main window is up, after `during`, as a new process would run:
  // the window classes and the run loop's flags start afresh. The run's exit status; came_up
  // tells whether the main window came at all.
  int run_until_up(const std::function<void(HWND)>& during, bool* came_up = nullptr) {
    bool up = false;
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || up) return;
      up = true;
      during(main);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    const int status = run_afresh();
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    if (came_up) *came_up = up;
    return status;
  }
  // A run that takes the steps one per tick (200 ms of clock time) once the main window is up;
  // a step that answers false is tried again at the next tick, 150 times (30 s) at most: under
  // load a click, a repaint or a document can take far longer than a person waits. Then the run
  // quits, saving no changed document. True when every step was done.
  bool run_steps(std::vector<std::function<bool()>> steps) {
    size_t next = 0;
    int waits = 0;
    bool finished = false;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main) return;
      if (next < steps.size() && ++waits < 150) {
        // A person's next action comes after the last one ended: a step that queues a click
        // while an earlier step's drag is still being delivered would put the click in the
        // middle of the drag, and read what the drag made before it was made.
        if (input_pending()) return;
        if (steps[next]()) {
          ++next;
          waits = 0;
        }
        return;
      }
      finished = next == steps.size();
      quit_saving_nothing(main, 8);
    });
    EXPECT_EQ(run_afresh(), 0);
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    return finished;
  }
  // A run with one document, driven by a script of numbered steps, one a tick (250 ms of clock
  // time) once the main window is up. The window has a tick to settle; then `open` makes and
  // shows the document (null when it could not, and the run quits at once), and the script takes
  // steps 1 to `last`, its step 1 in the tick that opened the document. The script switches on
  // step++ and may put step back to stay on a step (TickWait, XTickDrag); its last step closes the
  // document, and in the tick after it the run quits, any alert answer left unused dropped. True
  // when the script came to its end.
  bool run_document_script(const std::function<canvas*()>& open, int last,
                           const std::function<void(int& step)>& script) {
    int step = 0;
    bool opened = false, finished = false;
    Ticker::start(250, [&] {
      HWND main = main_window();
      if (!main) return;
      if (step == 0) {
        ++step;
        return;
      }
      if (!opened) {
        opened = true;
        canvas* doc = open();
        if (!doc || !doc->window) {
          ADD_FAILURE() << "the run's document could not be opened";
          end_script(main);
          return;
        }
      }
      if (step <= last) {
        script(step);
        return;
      }
      finished = true;
      end_script(main);
    });
    run_afresh();
    Ticker::stop();
    return finished;
  }
  // Input queued on the headless desktop that it has not delivered yet.
  bool input_pending() const { return desktop && desktop->backend().pending_events() > 0; }
  static std::string title_of(HWND w) {
    char text[256] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
  }

  std::unique_ptr<plat::test::Desktop> desktop;

 private:
  // The ticks stop (the script's closure goes with them: only locals are used after) and the
  // main window is asked to close.
  static void end_script(HWND main) {
    tbxtest_clear_answers();
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  }

  // A modal alert or dialog that nothing of the test will answer would hold the run, and the
  // whole test binary with it, for ever: the test fails at once with what the dialog says, and
  // the run ends as when its session ends (every wait then ends by its cancel, and the program
  // quits). The program's own modal interface and the window layer's dialogs and message boxes
  // are watched alike.
  void watch_unanswered_modals() {
    const auto run_began = std::chrono::steady_clock::now();
    tbxtest_set_modal_watch([this, run_began](const TbxShownDialog& waiting) {
      end_unanswered_wait(run_began, waiting.kind + " (" + std::to_string(waiting.id) +
                                         (waiting.title.empty() ? "" : ", \"" + waiting.title + "\"") + ")",
                          waiting.text);
    });
    plat::set_modal_loop_watch([this, run_began](const plat::ModalLoopWait& waiting) {
      end_unanswered_wait(run_began, waiting.kind + " (\"" + waiting.title + "\")", waiting.text);
    });
  }
  void end_unanswered_wait(std::chrono::steady_clock::time_point run_began, const std::string& what,
                           const std::string& text) {
    if (tbxtest_pending_answers() > 0 || plat::message_box_answers().pending() > 0) return;
    const auto now = std::chrono::steady_clock::now();
    const auto last_sign = std::max(run_began, Ticker::last_tick());
    if (now - last_sign < unanswered_modal_limit) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << "the program waits on a modal " << what << " that the test "
                  << (test ? std::string(test->test_suite_name()) + "." + test->name() : "")
                  << " neither answered nor ticked through in " << unanswered_modal_limit.count() << " ms: \"" << text
                  << "\"";
    unanswered_modal_ = true;
    session_ended_by_watch_ = true;
    Ticker::stop();
    stop_watching_modals();
    plat::announce_session_end();
  }
  static void stop_watching_modals() {
    tbxtest_set_modal_watch(nullptr);
    plat::set_modal_loop_watch(nullptr);
  }

  std::string ended_after_error_;
  bool unanswered_modal_ = false;
  bool session_ended_by_watch_ = false;  // in the run going on
};

}  // namespace e2e
