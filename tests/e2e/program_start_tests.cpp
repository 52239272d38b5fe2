#include <string>
#include <vector>

#include "dabworks.h"
#include "emergency.h"
#include "host_globals.h"
#include "main_dispatcher.h"
#include "program_run.h"
#include "run_loop.h"
#include "shutdown.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class ProgramStart : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shutdown_observer([this](const char* step) { shutdown_steps.push_back(step); });
  }
  void TearDown() override {
    set_shutdown_observer(nullptr);
    ProgramRun::TearDown();
  }
  std::vector<std::string> shutdown_steps;
};

TEST_F(ProgramStart, ShowsTheMainWindowDispatchesAndQuitsInOrder) {
  HWND seen = nullptr;
  std::string title, client_class;
  bool visible = false;
  int16_t brush_built = kBuildNotInitialised;
  IdleState idle{};
  bool waited = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || seen) return;
    if (!waited) {
      waited = true;
      return;
    }
    seen = main;
    title = title_of(main);
    visible = IsWindowVisible(main);
    char cls[64] = {};
    GetClassNameA(host_globals().clientWindow, cls, sizeof cls);
    client_class = cls;
    idle = idle_state();
    // The brush engine took its hand-over during start-up, so it builds the current brush.
    brush_built = build_brush(nullptr, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(title, "Brisal");
  EXPECT_TRUE(visible);
  EXPECT_STRCASEEQ(client_class.c_str(), "mdiclient");
  EXPECT_NE(brush_built, kBuildNotInitialised);
  // The loop has waited with the sleep the dispatcher chose for its idle events.
  EXPECT_GT(idle.waitStartTicks, 0u);
  EXPECT_EQ(idle.lastSleepTicks, kIdleSleepTicks);
  EXPECT_EQ(run_loop_flags().shutdownDone, 1);
  EXPECT_EQ(shutdown_steps,
            (std::vector<std::string>{"string substitution", "string tables", "GDI+"}));
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(host_globals().mainWindow, nullptr);
}

TEST_F(ProgramStart, TheEmergencyEndSkipsTheShutdownListAndStillClosesTheWindow) {
  HWND seen = nullptr;
  Ticker::start(200, [&] {
    if (HWND main = main_window(); main && !seen) {
      seen = main;
      PostMessageA(main, kEmergencyEndMessage, 0, 0);
    }
  });
  EXPECT_EQ(run(""), 0);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_TRUE(shutdown_steps.empty());
  EXPECT_EQ(run_loop_flags().shutdownDone, 0);
}

}  // namespace
