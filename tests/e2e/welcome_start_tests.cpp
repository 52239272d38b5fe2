// The welcome pages greet a start: they come once the start-up is done, the splash screen is gone
// by then, and the program runs on once Escape closes them. A start with a document to open, a
// movie as much as a picture, shows the document instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/app_services.h"
#include "app/frame/startup.h"
#include "branding/splash_screen.h"
#include "branding/welcome_window.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"
#include "tbx_dialog_answers.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

class WelcomeStart : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_startup_welcome_proc(nullptr);  // this run asks for the welcome pages
    // A new process has opened no document yet: one an earlier run in this process opened by its
    // path would keep the pages away.
    no_document_opened() = 1;
  }
};

TEST_F(WelcomeStart, TheWelcomePagesComeAfterTheSplashAndEscapeLetsTheProgramRunOn) {
  struct Seen {
    bool welcome = false;
    bool splash_gone = false;
    bool menus_held = false;
    bool menus_back = false;
  } seen;
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  // Pages that never come must end the run too (after 60 s, far beyond a loaded start), for the
  // checks below to say so.
  int ticks = 0;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!seen.welcome && ++ticks > 600 && main) {
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    if (CWelcomeDialog* w = welcome_window(); w && !seen.welcome && w->Window() && IsWindowVisible(w->Window())) {
      seen.welcome = true;
      seen.splash_gone = splash_screen() == nullptr;
      seen.menus_held = main_menus_disabled();
      desktop->input().at(ms(0)).key_down(VK_ESCAPE, 27).after(ms(50)).key_up(VK_ESCAPE);
      return;
    }
    if (seen.welcome && !welcome_window() && main) {
      seen.menus_back = !main_menus_disabled();
      Ticker::stop();
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  EXPECT_EQ(run(""), 0);
  Ticker::stop();
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  EXPECT_TRUE(seen.welcome);
  EXPECT_TRUE(seen.splash_gone);
  EXPECT_TRUE(seen.menus_held);
  EXPECT_TRUE(seen.menus_back);
}

TEST_F(WelcomeStart, AMovieGivenOnTheCommandLineOpensWithItsFramesWindowInReachAndNoWelcomePagesOverIt) {
  const std::string folder = e2e::private_runtime_folder() + "/welcome-movie";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/clip.frm";
  constexpr int16_t kHeight = 40, kWidth = 60, kDepth = 1;
  ASSERT_TRUE(create_frame_stack_file(path, kHeight, kWidth, kDepth, 1));
  {
    std::ofstream frame(path, std::ios::binary | std::ios::app);
    const std::vector<char> bytes(static_cast<size_t>(kHeight * kWidth * frame_stack_bytes_per_pixel(kDepth)), 0);
    frame.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  bool welcome = false, movie_current = false, up = false;
  ShortRect frames_frame{}, room{}, movie_title{};
  int client_top = 0;
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  reset_command_line_document();
  tbxtest_push_answer(1);  // the onion skin as it is offered
  Ticker::start(100, [&] {
    if (CWelcomeDialog* w = welcome_window(); w && w->Window() && IsWindowVisible(w->Window()) && !welcome) {
      welcome = true;
      desktop->input().at(ms(0)).key_down(VK_ESCAPE, 27).after(ms(50)).key_up(VK_ESCAPE);
      return;
    }
    HWND main = main_window();
    if (!main || welcome_window() || up) return;
    up = true;
    movie_current = current_canvas && current_canvas->frame_stack;
    if (TbxWindowRecord* frames = frame_stack_window_state().window) {
      tbx_window_screen_rect(frames, kTbxStructureRect, &frames_frame);
      RECT client{};
      GetClientRect(main, &client);
      MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
      client_top = client.top;
      document_area_rect(room);
    }
    if (TbxWindowRecord* movie = movie_current ? current_canvas->window->GetToolboxWindow() : nullptr) {
      ShortRect outer{}, content{};
      tbx_window_screen_rect(movie, kTbxStructureRect, &outer);
      tbx_window_screen_rect(movie, kTbxContentRect, &content);
      movie_title = ShortRect{outer.top, outer.left, content.top, outer.right};
    }
    quit_saving_nothing(main, 2);
  });
  run(("\"" + path + "\"").c_str());
  Ticker::stop();
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  tbxtest_clear_answers();
  EXPECT_TRUE(movie_current);
  EXPECT_FALSE(welcome);
  // The Frames window's title bar lies below the menus and the bars docked under them.
  EXPECT_GT(client_top, 0);
  EXPECT_GE(frames_frame.top, client_top);
  EXPECT_GE(frames_frame.top, room.top);
  EXPECT_GE(frames_frame.left, room.left);
  EXPECT_LE(frames_frame.right, room.right);
  EXPECT_LT(frames_frame.top, frames_frame.bottom);
  // Nor does it hide the movie window's title bar.
  ASSERT_LT(movie_title.top, movie_title.bottom);
  ShortRect common{};
  EXPECT_FALSE(tbx_intersect_rect(&frames_frame, &movie_title, &common));
}

}  // namespace
