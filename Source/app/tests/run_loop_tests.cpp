#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "app/frame/emergency.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/frame/winmain.h"
#include "app/files/resource_files.h"
#include "desktop.h"
#include "document/tree/canvas_creation.h"
#include "scripts/script_player.h"
#include "selection/private_clipboard.h"
#include "TbxInitRecord.h"
#include "tbx_cursor.h"
#include "tbx_file_sandbox.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tile_engine_run.h"
#include "user_answers.h"
#include "user_metrics.h"
#include "win32_user.h"

namespace {

constexpr UINT kAskQuit = WM_USER + 10;
constexpr UINT kThrow = WM_USER + 11;
constexpr UINT kEnd = WM_USER + 12;

LRESULT CALLBACK test_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kAskQuit) return request_quit();
  if (msg == kThrow) throw std::runtime_error("handler failed");
  if (msg == kEnd) throw EmergencyEnd();
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

class RunLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    run_loop_flags() = RunLoopFlags{};
    reset_crash_recovery();
    WNDCLASSA wc{};
    wc.lpfnWndProc = test_proc;
    wc.lpszClassName = "RunLoopTestWindow";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "RunLoopTestWindow", "t", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    make_run_loop_regions();
  }
  void TearDown() override {
    DestroyWindow(window);
    UnregisterClassA("RunLoopTestWindow", nullptr);
    free_run_loop_regions();
    run_loop_flags() = RunLoopFlags{};
  }
  plat::test::Desktop desktop;
  HWND window = nullptr;
};

TEST_F(RunLoop, AQuitBeforeTheFirstWaitIsRefused) {
  EXPECT_FALSE(request_quit());
  EXPECT_EQ(run_loop_flags().quit, 0);
  EXPECT_EQ(run_loop_flags().shutdownDone, 0);
}

TEST_F(RunLoop, RunsUntilAQuitIsAgreedAndASecondQuitOnlySetsTheFlag) {
  PostMessageA(window, kAskQuit, 0, 0);
  run_loop(1);
  EXPECT_EQ(run_loop_flags().runLoopStarted, 1);
  EXPECT_EQ(run_loop_flags().shutdownDone, 1);
  EXPECT_EQ(run_loop_regions().mouse, nullptr);  // the quit freed the regions
  run_loop_flags().quit = 0;
  EXPECT_TRUE(request_quit());
  EXPECT_EQ(run_loop_flags().quit, 1);
}

// The shutdown list and the plug-ins' shutdown come after the quit and still read resources:
// the plug-ins' reload ends the program when the busy cursor cannot be found.
TEST_F(RunLoop, AnAgreedQuitLeavesTheResourceFilesOpenForWhatRunsAfterIt) {
  const int16_t main_resources = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
  ASSERT_NE(main_resources, kNoResourceFile);
  PostMessageA(window, kAskQuit, 0, 0);
  run_loop(1);
  ASSERT_EQ(run_loop_flags().shutdownDone, 1);
  EXPECT_NE(tbx_get_cursor(4), nullptr) << "the busy cursor is still there after the quit";
  tbx_close_resource_file(main_resources);
}

// The quit ends the tile pool; the copied layer goes before it, or its tiles would outlive the
// pool and the next run's first copy would release them into a pool made anew.
TEST_F(RunLoop, AnAgreedQuitReleasesTheCopiedLayerBeforeTheTiles) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("quit-clipboard", 64ull << 20));
  set_private_clipboard(create_layer(2, 3, 0x00123456));
  ASSERT_NE(private_clipboard_layer(), nullptr);
  PostMessageA(window, kAskQuit, 0, 0);
  run_loop(1);
  ASSERT_EQ(run_loop_flags().shutdownDone, 1);
  EXPECT_EQ(private_clipboard_layer(), nullptr);
  EXPECT_EQ(clipboard_export_pending, 0);
}

// What was copied last reaches the other programs when the program quits, as when it is left;
// a large picture is handed over only when the user agrees.
TEST_F(RunLoop, AnAgreedQuitHandsTheCopiedLayerToTheSystemClipboard) {
  static TbxInitRecord record;  // the layer goes on using it after the test
  record = TbxInitRecord{};
  record.clipboardBridge = clipboard_bridge;
  tbxtest::install_hand_over(&record);
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("quit-export", 64ull << 20));
  struct Case {
    int16_t side;
    int answer;  // to the size question, 0 when none is asked
    bool exported;
  };
  for (const Case& c : {Case{3, 0, true}, Case{400, IDNO, false}, Case{400, IDYES, true}}) {
    run_loop_flags() = RunLoopFlags{};
    plat::message_box_answers().clear();
    if (c.answer) plat::message_box_answers().push(c.answer);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    set_private_clipboard(create_layer(c.side, c.side, 0x00123456));
    PostMessageA(window, kAskQuit, 0, 0);
    run_loop(1);
    ASSERT_EQ(run_loop_flags().shutdownDone, 1) << c.side;
    EXPECT_EQ(plat::message_box_answers().shown().size(), c.answer ? 1u : 0u) << c.side;
    const auto published = desktop.clipboard();
    ASSERT_EQ(published.count(CF_DIB), c.exported ? 1u : 0u) << c.side;
    if (!c.exported) continue;
    // A bottom-up 32-bit bitmap of the layer's colour.
    const std::vector<uint8_t>& dib = published.at(CF_DIB);
    ASSERT_GE(dib.size(), 40u + size_t{4} * c.side * c.side);
    EXPECT_EQ(dib[4], c.side % 256);
    EXPECT_EQ(dib[40] | dib[41] << 8 | dib[42] << 16, 0x123456) << c.side;
  }
  plat::message_box_answers().clear();
}

// The player's own flag is the one the loop reads: while a script plays, no wait sleeps.
TEST_F(RunLoop, WhileAScriptPlaysBackTheWaitsDoNotSleep) {
  event_loop_idle_state().sleepTicks = 30;
  script_playback_flag = 1;
  PostMessageA(window, kAskQuit, 0, 0);
  run_loop(1);
  script_playback_flag = 0;
  EXPECT_EQ(event_loop_idle_state().lastSleepTicks, 0u);
}

TEST_F(RunLoop, FailuresPassOnWhenRecoveryIsInactiveAndTheEmergencyEndIsNeverCaught) {
  PostMessageA(window, kThrow, 0, 0);
  EXPECT_THROW(run_loop(1), std::runtime_error);
  PostMessageA(window, kEnd, 0, 0);
  EXPECT_THROW(run_loop(1), EmergencyEnd);
}

TEST_F(RunLoop, BusyFlagsRefuseTheQuitAndChangeNothing) {
  run_loop_flags().runLoopStarted = 1;
  for (uint8_t QuitRefusalFlags::*flag : {&QuitRefusalFlags::movieBusy, &QuitRefusalFlags::documentWindowBusy}) {
    quit_refusal_flags() = QuitRefusalFlags{};
    quit_refusal_flags().*flag = 1;
    EXPECT_FALSE(request_quit());
    EXPECT_EQ(run_loop_flags().quit, 0);
    EXPECT_NE(run_loop_regions().mouse, nullptr);
  }
  quit_refusal_flags() = QuitRefusalFlags{};
}

TEST_F(RunLoop, WithNoWindowsTheMouseRegionIsTheWholeDesktop) {
  update_cursor_and_mouse_region(ShortPoint{10, 10});
  EXPECT_TRUE(tbx_regions_equal(run_loop_regions().mouse, tbx_desktop_region()));
}

TEST(ShutdownList, KeepsItsFixedOrderWithGdiPlusNextToLastAndRunsWhatExists) {
  EXPECT_STREQ(kShutdownSteps[0].name, "look selector");
  EXPECT_STREQ(kShutdownSteps[23].name, "GDI+");
  EXPECT_STREQ(kShutdownSteps[24].name, "contents manager");
  std::vector<std::string> ran;
  set_shutdown_observer([&](const char* step) { ran.push_back(step); });
  emergency_shutdown();
  set_shutdown_observer(nullptr);
  EXPECT_EQ(ran, (std::vector<std::string>{
                     "look selector", "category selector", "variant selector", "gradient selector", "paper selector", "pattern selectors", "nozzle selector", "weave selector", "watercolour random buffer",
                     "grain state archiver and brush controls",
                     "saved file-dialog state", "workspace manager",
                     "string substitution", "tablet packet reader", "merge-mode data source", "element factory",
                     "string tables", "data source registry", "texture preview keeper and picture promises", "layout and golden grids",
                     "GDI+",
                     "contents manager"}));
}

// A fault that stops a thread holding what the end's steps need leaves the end waiting for good:
// the deadline still ends the process, with the status of a fatal signal.
TEST(FatalSignalEnd, ThatNeverFinishesIsCutShortWithTheFatalStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_shutdown_observer([](const char*) {
          for (;;) pause();
        });
        install_fatal_signal_handlers();
        raise(SIGSEGV);
      },
      ::testing::ExitedWithCode(kFatalSignalExitCode), "did not finish in time");
}

// The session's end is a quit taken once by a run; the next run in the same process (the
// whole-program tests run many) meets its own session end afresh. In a child: the handlers
// stay installed for the process.
TEST(QuitRequest, IsTakenOnceARunAndTheNextRunTakesItsOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        install_fatal_signal_handlers();
        const bool before = take_quit_request();
        plat::announce_session_end();
        const bool first = take_quit_request();
        const bool again = take_quit_request();
        plat::reset_system_metrics();
        install_fatal_signal_handlers();
        const bool without_end = take_quit_request();
        plat::announce_session_end();
        const bool next_run = take_quit_request();
        std::fprintf(stderr, "%d%d%d%d%d\n", before, first, again, without_end, next_run);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "01001");
}

}  // namespace
