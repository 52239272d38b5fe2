// The preferences file across runs of the whole program: what a run leaves in its data sources
// is in "UserPrefs.xml" after the quit and back in the sources of the next run; a damaged file is
// set aside, reported, and replaced by one with the defaults.
#include <string>

#include "app/frame/run_loop.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/XmlFileStore.h"
#include "prefs/PrefsDialogData.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

class PreferencesRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shift_held_proc([] { return false; });
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    set_shift_held_proc(nullptr);
    ProgramRun::TearDown();
  }
  static std::string user_folder() {
    return e2e::private_runtime_folder() + "/config/Vantyr/Brisal/11.0/Default/";
  }
  static std::string prefs() { return tbxtest::read_file(user_folder() + "UserPrefs.xml"); }
  // One run of the program: `during` runs once the main window is up, then the program quits.
  int run_once(const std::function<void()>& during) {
    return run_until_up([&](HWND) { during(); });
  }
};

}  // namespace

TEST_F(PreferencesRun, ValuesSetInOneRunAreBackInTheNext) {
  ASSERT_EQ(run_once([] {
              // A dialog's data made during the run (as the e-mail dialog makes it) loads and
              // stores its values like the start-up initialiser's did.
              PrefsDialogData dialog;
              EXPECT_EQ(dialog.atLaunch.GetValue(), 1);
              dialog.atLaunch.SetValue(0);
              dialog.cursor.SetValue(3);
              dialog.showScrolls.SetValue(true);
              PaletteVisibilitySources::Instance().SetVisible(134, false);
            }),
            0);
  const std::string written = prefs();
  for (const char* entry : {"<datasource name=\"Dialog-Prefs-AtLaunch\">0</datasource>",
                            "<datasource name=\"Dialog-Prefs-Cursor\">3</datasource>",
                            "<datasource name=\"Dialog-Prefs-ShowScrolls\">1</datasource>",
                            "<datasource name=\"Dialog-Prefs-Update\">1</datasource>",
                            "<datasource name=\"sketch-pad-palette-visible\">0</datasource>",
                            "<datasource name=\"layers-palette-visible\">1</datasource>"})
    EXPECT_NE(written.find(entry), std::string::npos) << entry << "\n" << written;

  short at_launch = -1, cursor = -1;
  bool show_scrolls = false;
  ASSERT_EQ(run_once([&] {
              PrefsDialogData dialog;
              at_launch = dialog.atLaunch.GetValue();
              cursor = dialog.cursor.GetValue();
              show_scrolls = dialog.showScrolls.GetValue();
            }),
            0);
  EXPECT_EQ(at_launch, 0);
  EXPECT_EQ(cursor, 3);
  EXPECT_TRUE(show_scrolls);
  EXPECT_EQ(prefs(), written);  // nothing changed in the second run: the same bytes
}

TEST_F(PreferencesRun, ADamagedFileIsSetAsideReportedOnceAndTheDefaultsAreUsed) {
  const std::string damaged = "<preferences><datasource name=\"Dialog-Prefs-AtLaunch\">0</data";
  std::filesystem::create_directories(user_folder());
  tbxtest::write_file(user_folder() + "UserPrefs.xml", damaged);
  tbxtest_push_answer(1);
  short at_launch = -1;
  ASSERT_EQ(run_once([&] {
              PrefsDialogData dialog;
              at_launch = dialog.atLaunch.GetValue();
            }),
            0);
  EXPECT_EQ(at_launch, 1);  // the default
  int reports = 0;
  for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
    if (shown.text.find("UserPrefs.xml") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(tbxtest::read_file(user_folder() + "UserPrefs.xml.bad"), damaged);
  EXPECT_NE(prefs().find("<datasource name=\"Dialog-Prefs-AtLaunch\">1</datasource>"),
            std::string::npos)
      << prefs();
}
