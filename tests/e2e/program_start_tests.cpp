#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/emergency.h"
#include "app/frame/host_globals.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/frame/startup.h"
#include "branding/splash_screen.h"
#include "color/absorption_tables.h"
#include "color/current_colours.h"
#include "paint/brush_host.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_table.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "dabworks.h"
#include "effects/cubic_weights.h"
#include "files/saved_sf_state.h"
#include "Framework/ItemFactory.h"
#include "Framework/Object.h"
#include "program_alerts.h"
#include "program_run.h"
#include "scripts/script_scanner.h"
#include "selection/selection_work_areas.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_work_blocks.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tools/wand_quantize_tables.h"
#include "view/current_grid.h"
#include "win32_help.h"
#include "win32_ole.h"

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
    idle = event_loop_idle_state();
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
            (std::vector<std::string>{
                "look selector", "category selector", "variant selector", "gradient selector", "paper selector", "pattern selectors", "nozzle selector",
                "weave selector", "watercolour random buffer",
                "grain state archiver and brush controls",
                     "saved file-dialog state", "workspace manager",
                "string substitution", "tablet packet reader", "merge-mode data source", "element factory",
                "string tables",
                "data source registry", "texture preview keeper and picture promises", "layout and golden grids", "GDI+",
                "contents manager"}));
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(host_globals().mainWindow, nullptr);
}

// A run that ended leaves nothing that stops the next start in the same process: each of two
// runs in a row registers its window classes, comes up and quits normally.
TEST_F(ProgramStart, ASecondStartInTheSameProcessComesUpAsTheFirstDid) {
  for (int start = 1; start <= 2; ++start) {
    HWND seen = nullptr;
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || seen) return;
      seen = main;
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(run(""), 0) << "start " << start;
    Ticker::stop();
    EXPECT_NE(seen, nullptr) << "start " << start;
    EXPECT_EQ(run_loop_flags().shutdownDone, 1) << "start " << start;
  }
}

// An emergency end is the end of the process: nothing is shut down, so no later start may follow
// it. The run is made in a process of its own, which reports by its exit what it found.
TEST_F(ProgramStart, TheEmergencyEndSkipsTheShutdownListAndStillClosesTheWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HWND seen = nullptr;
        Ticker::start(200, [&] {
          if (HWND main = main_window(); main && !seen) {
            seen = main;
            PostMessageA(main, kEmergencyEndMessage, 0, 0);
          }
        });
        const int code = run("");
        std::string wrong;
        // An end that is not a quit says so.
        if (code != kFailedRunExitCode) wrong += " exit code " + std::to_string(code) + ";";
        if (!seen) wrong += " no main window;";
        if (seen && IsWindow(seen)) wrong += " the window is still open;";
        for (const std::string& step : shutdown_steps) wrong += " shutdown step '" + step + "' ran;";
        if (run_loop_flags().shutdownDone != 0) wrong += " the shutdown is marked done;";
        std::fprintf(stderr, "emergency end:%s\n", wrong.empty() ? " as expected" : wrong.c_str());
        std::fflush(stderr);
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "emergency end: as expected");
}

class LoadWatch : public Vantyr::Brisal::Framework::Object {
 public:
  LoadWatch(std::vector<std::string>* heard) : Object(nullptr), heard_(heard) {}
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
  Vantyr::Brisal::Framework::ItemFactory::Instance()->AddCollected(new LoadWatch(&heard));
  bool menus_built = false, popup_menus_listed = false;
  std::string palette_text;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    menus_built = find_menu_slot(9) != nullptr && find_menu_slot(213) != nullptr;
    popup_menus_listed = tbx_find_menu(542) != nullptr;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  set_shift_held_proc(nullptr);
  EXPECT_EQ(startup_mode(), 1);
  EXPECT_TRUE(menus_built);
  EXPECT_TRUE(popup_menus_listed);
  // The start-mode alert holds the program while it is up, like every alert; then once after the
  // interface layouts are loaded, once more when the start-up is over.
  EXPECT_EQ(heard, (std::vector<std::string>{"show-modal", "close-modal", "application-loaded", "application-loaded",
                                             "deleted"}));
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

// What a run changes of the grid, the colours and the remembered dialog folders is in the
// preference file once the program has quit, for the next run to read.
TEST_F(ProgramStart, TheRunsSettingsAreInThePreferenceFileAfterTheQuit) {
  const std::string opened_from = tbxtest::test_folder("start-open-");
  struct Seen {
    bool preferences_open = false;
    bool workspace_loaded = false;
    bool work_areas = false;
    bool scanner = false;
    bool splash_gone = false;
    bool tables = false;
    bool menus_updated = false;
    float spacing = 0.0f;
    uint32_t colour = 0;
    uint32_t engine_colours[2] = {0, 0};
  } seen;
  set_shift_held_proc([] { return false; });
  bool done = false;
  // Asked while the run is on: after its quit the question would make a contents manager that
  // outlives the run, and the next start in the process would take it for its own.
  std::string preference_path;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    preference_path = preference_file_path();
    seen.preferences_open = preference_resource_file() != -1;
    seen.workspace_loaded = CWorkspaceManager::Instance()->IsLoaded();
    seen.work_areas = selection_work_areas().record != nullptr;
    seen.scanner = script_class_table() != nullptr;
    seen.tables = absorption_density_tables().absorption && cubic_weights_float && cubic_weights_fixed &&
                  flatten_out.block && shape_work_blocks().shape_layer_buffer &&
                  wand_colour_cell(255, 255, 255) == 131071;
    // The start computed every loaded menu's enable state.
    const MenuSlot* units = find_menu_slot(9);
    seen.menus_updated = units && units->item_count > 0;
    for (int16_t item = 1; seen.menus_updated && item <= units->item_count; ++item)
      seen.menus_updated = tbx_is_menu_item_enabled(units->menu, item);
    seen.splash_gone = splash_screen() == nullptr && !FindWindowExW(nullptr, nullptr, kBrandedWindowClass, nullptr);
    seen.spacing = current_grid().spacing_x;
    seen.colour = current_colours().current;
    seen.engine_colours[0] = painting_colour();
    seen.engine_colours[1] = brush_host_globals.painting_colour[1];
    current_grid().spacing_x = 33.0f;
    current_colours().current = 0x123456;
    int16_t volume = 0;
    uint32_t folder = 0;
    if (tbxtest::folder_location(opened_from, &volume, &folder))
      saved_sf_state()->Slot(1) = SavedFolderSlot{folder, static_cast<int16_t>(-volume)};
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  set_shift_held_proc(nullptr);
  EXPECT_TRUE(seen.preferences_open);
  EXPECT_TRUE(seen.workspace_loaded);
  EXPECT_TRUE(seen.work_areas);
  EXPECT_TRUE(seen.scanner);
  EXPECT_TRUE(seen.splash_gone);
  EXPECT_TRUE(seen.tables);
  EXPECT_TRUE(seen.menus_updated);
  EXPECT_EQ(seen.spacing, 12.0f);
  EXPECT_EQ(seen.colour, 0x2A2A2Au);  // the preference record's default current colour
  // The brush engine paints with the preference record's colours, not the black on white of the
  // first reset.
  EXPECT_EQ(seen.engine_colours[0], 0x2A2A2Au);
  EXPECT_EQ(seen.engine_colours[1], 0xFFFFFFu);
  // The shutdown list let go of what the start made.
  EXPECT_EQ(preference_resource_file(), -1);
  EXPECT_EQ(saved_sf_state(), nullptr);
  current_grid() = GridSettings{};

  FileLocation location;
  ASSERT_EQ(tbx_path_to_file_location(preference_path.c_str(), &location, nullptr), 0);
  int16_t file = tbx_open_resource_file(location.volume, location.parentId, location.name, 1);
  ASSERT_NE(file, -1);
  unsigned char grid_name[32] = {};
  tbx_cstr_to_pstr(kCurrentGridName, grid_name);
  TbxHandle grid = tbx_find_named_resource_in_current_file(kGridResourceType, grid_name);
  ASSERT_NE(grid, nullptr);
  tbx_load_resource_data(grid);
  ASSERT_EQ(tbx_resource_data_size(grid), static_cast<int32_t>(sizeof(GridSettings)));
  EXPECT_EQ(reinterpret_cast<const GridSettings*>(*grid)->spacing_x, 33.0f);
  TbxHandle prefs = tbx_find_resource_in_current_file(kPreferenceType, kPreferenceId);
  ASSERT_NE(prefs, nullptr);
  tbx_load_resource_data(prefs);
  EXPECT_EQ(+reinterpret_cast<const PreferenceRecord*>(*prefs)->colour678, 0x123456u);
  TbxHandle dialogs = tbx_find_resource_in_current_file(kSavedSFResourceType, kSavedSFResourceId);
  ASSERT_NE(dialogs, nullptr);
  tbx_load_resource_data(dialogs);
  // The open dialog's folder, kept as its path: the next run numbers its folders afresh.
  const auto* stored = reinterpret_cast<const unsigned char*>(*dialogs);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + 5), stored[4]), opened_from + "/");
  tbx_close_resource_file(file);
}

}  // namespace

namespace {

// A copy of the program's folder, made of links to its files, without the substitution resource
// file.
std::string program_folder_without_substitution() {
  namespace fs = std::filesystem;
  const fs::path from(BRISAL_PROGRAM_FOLDER);
  const fs::path to = fs::temp_directory_path() / ("brisal-nosubst-" + std::to_string(getpid()));
  fs::remove_all(to);
  const fs::path language = fs::path("Resources") / "EN";
  for (const fs::path& folder : {fs::path(), fs::path("Resources"), language}) {
    fs::create_directories(to / folder);
    for (const fs::directory_entry& e : fs::directory_iterator(from / folder)) {
      const fs::path name = folder / e.path().filename();
      if (name == fs::path("Resources") || name == language || name == language / "BrisalSubstitution.rsr") continue;
      fs::create_symlink(e.path(), to / name);
    }
  }
  return (to / "").string();
}

}  // namespace

TEST_F(ProgramStart, WithoutTheSubstitutionFileItSaysWhichFileIsMissingAndDoesNotStart) {
  set_shift_held_proc([] { return false; });
  const std::string folder = program_folder_without_substitution();
  set_program_folder(TQZStringUTF8(folder));
  testkit::ProgramAlerts alerts({1});
  Ticker::start(300, [&] {
    if (HWND main = main_window()) PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_NE(run(""), 0);
  set_shift_held_proc(nullptr);
  EXPECT_EQ(alerts.message_texts(),
            std::vector<std::string>{"The file BrisalSubstitution.rsr could not be found or opened."});
  std::filesystem::remove_all(folder);
}

#include "program_alerts.h"

namespace {

// Shift at start-up asks alert 320, whose answer becomes the start-up mode; without it the
// start is normal and nothing is asked.
TEST(StartupResetChoice, ShiftAsksAndTheAnswerIsTheMode) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  set_shift_held_proc([] { return false; });
  EXPECT_EQ(startup_reset_choice(), kNormalStartupMode);
  set_shift_held_proc([] { return true; });
  alerts.answer({1});
  EXPECT_EQ(startup_reset_choice(), 1);
  set_shift_held_proc(nullptr);
}

}  // namespace
