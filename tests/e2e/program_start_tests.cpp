#include <string>
#include <vector>

#include "ItemFactory.h"
#include "dabworks.h"
#include "menu_table.h"
#include "startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "win32_help.h"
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
            (std::vector<std::string>{"watercolour random buffer", "string substitution", "element factory",
                                      "string tables", "data source registry", "GDI+"}));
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

class LoadWatch : public Vantyr::Brisal::Framework::FrameworkObject {
 public:
  LoadWatch(std::vector<std::string>* heard) : heard_(heard) {}
  ~LoadWatch() override { heard_->push_back("deleted"); }
  void HandleNotification(const std::string& name, const Vantyr::Brisal::Framework::NotificationData&) override {
    heard_->push_back(name);
  }

 private:
  std::vector<std::string>* heard_;
};

TEST_F(ProgramStart, ShiftAtStartAsksForTheStartModeAndTheFrameIsBuiltAroundTheRun) {
  set_shift_held_proc([] { return true; });
  tbxtest_clear_answers();
  tbxtest_push_answer(1);  // restore the default settings
  plat::clear_help_requests();
  std::vector<std::string> heard;
  Vantyr::Brisal::Framework::ItemFactory::Instance()->AddTopLevel(new LoadWatch(&heard));
  bool menus_built = false, popup_menus_listed = false;
  std::string palette_text;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    menus_built = find_menu_table_entry(9) != nullptr && find_menu_table_entry(213) != nullptr;
    popup_menus_listed = tbx_find_menu(542) != nullptr;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  set_shift_held_proc(nullptr);
  EXPECT_EQ(startup_mode(), 1);
  EXPECT_TRUE(menus_built);
  EXPECT_TRUE(popup_menus_listed);
  EXPECT_EQ(heard, (std::vector<std::string>{"application-loaded", "deleted"}));
  auto help = plat::help_requests();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back().command, HELP_QUIT);
  EXPECT_NE(help.back().file.find("Brisal.hlp"), std::string::npos);
  EXPECT_GT(plat::ole_initialize_count(), 0);
}

TEST_F(ProgramStart, WithoutShiftTheStartIsANormalOneAndNoAlertIsShown) {
  set_shift_held_proc([] { return false; });
  tbxtest_clear_answers();
  Ticker::start(300, [&] {
    if (HWND main = main_window()) PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  set_shift_held_proc(nullptr);
  EXPECT_EQ(startup_mode(), kNormalStartupMode);
}

}  // namespace
