// The preference resource file ("Brisal Preferences") across whole-program runs: whatever state
// it or its folder is in, the program starts, says once what it did, and loses nothing the user
// had (a damaged file is kept aside, never replaced by a later one).
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/run_loop.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "kernel_paths.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::Ticker;

std::string version_folder() { return e2e::private_runtime_folder() + "/config/Vantyr/Brisal/11.0/"; }
// Every workspace keeps its own; these runs stay in the default one.
std::string prefs_path() { return version_folder() + kDefaultWorkspaceName + "/" + kPreferenceFileName; }

class PreferenceFileRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    set_shift_held_proc([] { return false; });
    fs::remove_all(version_folder());
    fs::remove(e2e::private_runtime_folder() + "/config/" + kPreferenceFileName);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    set_shift_held_proc(nullptr);
    fs::remove_all(version_folder());
    ProgramRun::TearDown();
  }
  // One run: `during` once the main window is up, then a quit. True when the main window came.
  bool run_once(int* status, const std::function<void()>& during = [] {}) {
    bool up = false;
    *status = run_until_up([&](HWND) { during(); }, &up);
    return up;
  }
  // The texts of the alerts shown that mention `what`.
  static std::vector<std::string> alerts_naming(const std::string& what) {
    std::vector<std::string> found;
    for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
      if (shown.text.find(what) != std::string::npos) found.push_back(shown.text);
    return found;
  }
  // A preference file as a quit leaves it.
  std::string good_file() {
    int status = -1;
    EXPECT_TRUE(run_once(&status));
    EXPECT_EQ(status, 0);
    return tbxtest::read_file(prefs_path());
  }
};

struct DamageCase {
  const char* name;
  std::function<void(const std::string& good)> damage;  // leaves the damaged file in place
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedPreferenceFile : public PreferenceFileRun,
                              public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPreferenceFile, IsKeptAsideReportedOnceAndReplacedByTheDefaults) {
  const std::string good = good_file();
  ASSERT_GT(good.size(), 1000u);
  GetParam().damage(good);
  const bool was_folder = fs::is_directory(prefs_path());
  const std::string damaged = was_folder ? std::string() : tbxtest::read_file(prefs_path());
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  int status = -1;
  EXPECT_TRUE(run_once(&status));
  EXPECT_EQ(status, 0);
  const std::string aside = prefs_path() + ".bad";
  const std::vector<std::string> told = alerts_naming(aside);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("default settings"), std::string::npos) << told[0];
  if (was_folder)
    EXPECT_TRUE(fs::is_directory(aside));
  else
    EXPECT_EQ(tbxtest::read_file(aside), damaged);
  // The new file is a good one: the next run starts without a word.
  EXPECT_GT(tbxtest::read_file(prefs_path()).size(), 1000u);
  tbxtest_clear_shown_dialogs();
  EXPECT_TRUE(run_once(&status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    States, DamagedPreferenceFile,
    ::testing::Values(
        DamageCase{"Empty", [](const std::string&) { tbxtest::write_file(prefs_path(), ""); }},
        DamageCase{"Truncated",
                   [](const std::string& good) { tbxtest::write_file(prefs_path(), good.substr(0, 300)); }},
        DamageCase{"RandomBytes",
                   [](const std::string& good) {
                     std::string noise(good.size(), '\0');
                     uint32_t x = 2463534242u;
                     for (char& c : noise) {
                       x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                       c = static_cast<char>(x);
                     }
                     tbxtest::write_file(prefs_path(), noise);
                   }},
        // A name that cannot be read as a file at all stands for an unreadable one, which the
        // tests cannot make when they run as root.
        DamageCase{"AFolderInItsPlace",
                   [](const std::string&) {
                     fs::remove(prefs_path());
                     fs::create_directory(prefs_path());
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceFileRun, AFileSetAsideBeforeIsNeverReplacedByALaterOne) {
  good_file();
  for (const char* bytes : {"first damage", "second damage"}) {
    tbxtest::write_file(prefs_path(), bytes);
    tbxtest_push_answer(1);
    int status = -1;
    ASSERT_TRUE(run_once(&status));
  }
  EXPECT_EQ(tbxtest::read_file(prefs_path() + ".bad"), "first damage");
  EXPECT_EQ(tbxtest::read_file(prefs_path() + ".bad.2"), "second damage");
}

TEST_F(PreferenceFileRun, AConfigurationFolderThatCannotBeWrittenStillStartsAndSaysSoOnce) {
  // Below a plain file no folder can ever be made, whoever runs the test.
  const std::string blocked = e2e::private_runtime_folder() + "/not-a-folder";
  tbxtest::write_file(blocked, "x");
  const std::string config = getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", (blocked + "/config").c_str(), 1);
  // Copies that earlier runs left: one of a process that has ended, one of a process that runs.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string copies = plat::scratch_folder() + "/" + kPreferenceFileName + ".";
  fs::create_directories(plat::scratch_folder());
  tbxtest::write_file(copies + std::to_string(ended), "left by a crash");
  tbxtest::write_file(copies + "1", "still in use");
  tbxtest_push_answer(1);
  int status = -1;
  const bool started = run_once(&status);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_TRUE(started);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> told = alerts_naming("will not be kept");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(blocked), std::string::npos) << told[0];
  // The run's private copy went with it, and so did the one whose run had ended.
  EXPECT_FALSE(fs::exists(copies + std::to_string(getpid())));
  EXPECT_FALSE(fs::exists(copies + std::to_string(ended)));
  EXPECT_TRUE(fs::exists(copies + "1"));
  fs::remove(copies + "1");
}

TEST_F(PreferenceFileRun, TheFileOfAnEarlierVersionAtTheConfigurationRootIsTakenOverOnce) {
  int status = -1;
  ASSERT_TRUE(run_once(&status, [] { preference_record().value692 = 0x00ABCDEF; }));
  const std::string legacy = e2e::private_runtime_folder() + "/config/" + kPreferenceFileName;
  fs::rename(prefs_path(), legacy);
  uint32_t read_back = 0;
  ASSERT_TRUE(run_once(&status, [&] { read_back = static_cast<uint32_t>(preference_record().value692); }));
  EXPECT_EQ(read_back, 0x00ABCDEFu);
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(prefs_path()));
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
}

}  // namespace
