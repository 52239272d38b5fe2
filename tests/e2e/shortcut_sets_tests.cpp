// The user's shortcut sets across whole-program runs: a set saved and selected in one run is
// the shortcut table of the next, stored through the preference file's byte order; the factory
// set stays the shipped one, and a damaged settings file gives the shipped shortcuts back.
#include <filesystem>
#include <string>

#include "app/frame/startup.h"
#include "commands/CommandBarManager.h"
#include "commands/shortcut_sets.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;

constexpr uint32_t kCtrlAltN = 0x0900006E;
constexpr uint32_t kCtrlO = 0x0100006F;

// The path ends in a slash, so the damaged-file test can append the workspace folder's name
// straight to it.
std::string version_folder() { return e2e::private_runtime_folder() + "/config/Vantyr/Brisal/11.0/"; }

class ShortcutSetRuns : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shift_held_proc([] { return false; });
    // A test's first run must find no settings left by an earlier test; remove_all accepts a
    // folder that is not there.
    fs::remove_all(version_folder());
  }
  void TearDown() override {
    set_shift_held_proc(nullptr);
    fs::remove_all(version_folder());
    ProgramRun::TearDown();
  }
};

TEST_F(ShortcutSetRuns, ASavedAndSelectedSetIsTheNextRunsTable) {
  bool up = false;
  EXPECT_EQ(run_until_up(
                [](HWND) {
                  EXPECT_EQ(shortcut_item(kCtrlO), "MenuFile|Open");
                  set_shortcut(kCtrlAltN, "MenuFile|New");
                  remove_shortcut(kCtrlO);
                  command_bar_manager().SaveShortcutSet(1);
                  shortcut_set_table()[1] = 1;
                  save_current_set_id(1);
                },
                &up),
            0);
  ASSERT_TRUE(up);
  std::string second_run_item, factory_item;
  bool open_unbound = false;
  EXPECT_EQ(run_until_up([&](HWND) {
              second_run_item = shortcut_item(kCtrlAltN);
              open_unbound = shortcut_item(kCtrlO).empty();
              // Both lookups above have to come first: this call puts the factory set in place of
              // the table the run started with.
              command_bar_manager().LoadFactoryShortcuts();
              factory_item = shortcut_item(kCtrlO);
            }),
            0);
  EXPECT_EQ(second_run_item, "MenuFile|New");
  // A key with no command looks up as an empty string, so the removal has to survive the restart
  // as well as the addition.
  EXPECT_TRUE(open_unbound);
  EXPECT_EQ(factory_item, "MenuFile|Open");
}

TEST_F(ShortcutSetRuns, ADamagedSettingsFileIsToldAndTheShippedShortcutsComeBack) {
  bool up = false;
  EXPECT_EQ(run_until_up(
                [](HWND) {
                  // With Ctrl+O taken out of the saved set, finding Open on it after the damage
                  // shows that the saved set is not in use.
                  remove_shortcut(kCtrlO);
                  command_bar_manager().SaveShortcutSet(1);
                  shortcut_set_table()[1] = 1;
                  save_current_set_id(1);
                },
                &up),
            0);
  ASSERT_TRUE(up);
  const std::string prefs = version_folder() + kDefaultWorkspaceName + "/" + kPreferenceFileName;
  const std::string good = tbxtest::read_file(prefs);
  // A file of at least 1001 bytes keeps 333 or more after the cut below, so the next run meets a
  // truncated file, not an empty or absent one.
  ASSERT_GT(good.size(), 1000u);
  tbxtest::write_file(prefs, good.substr(0, good.size() / 3));
  // Dialogs of the first run are dropped so that the count below covers the second run alone. The
  // answer is queued now because run_until_up returns after that run has ended.
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  std::string open_item;
  EXPECT_EQ(run_until_up([&](HWND) { open_item = shortcut_item(kCtrlO); }), 0);
  int told = 0;
  for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
    if (shown.text.find("default settings") != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(open_item, "MenuFile|Open");
}

}  // namespace
