/*
 * Tests the script library's entry points by what they set in the configuration and which programs
 * they start. Most starts go through the table that process_calls() returns, so a test can swap in
 * a recording function and look at program, arguments and folder without launching anything. The
 * last two tests use the real starter, one with a missing program and one with a script that
 * writes down what it received.
 */
#include <gtest/gtest.h>

#include "auto_script.h"
#include "process_starter.h"
#include "utl_path.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "setup_fixture.h"

using setup_test::MediumFolder;

namespace {

// The replacement is a plain function without an object of its own, so the list it fills has to be
// shared.
std::vector<ProcessStart>& started() {
  static std::vector<ProcessStart> list;
  return list;
}

// Answers 0, as a successful start does, so the caller carries on as usual.
int record_start(const ProcessStart& start) {
  started().push_back(start);
  return 0;
}

// The process starter replaced by the recording double for one test.
class RecordedStarts {
 public:
  // The table is copied before its entry is replaced. The destructor puts it back even when a
  // failed ASSERT leaves the test early, so later tests get the real starter again.
  RecordedStarts() : saved_(process_calls()) {
    started().clear();
    process_calls().start = record_start;
  }
  ~RecordedStarts() { process_calls() = saved_; }

 private:
  ProcessCalls saved_;
};

}  // namespace

TEST(ScriptLibrary, StartUINamesTheFirstPageOverTheConfiguration) {
  MediumFolder medium;
  // The property already has another page, which shows that StartUI overwrites a configured value
  // and does not just fill a gap.
  medium.load(MediumFolder::configuration("<Property name=\"Startdeck_LoadPage1\" value=\"Other.htm\"/>"));
  EXPECT_EQ(0u, CAuto::Init(nullptr));
  EXPECT_EQ(0u, CAuto::StartUI(nullptr));
  EXPECT_EQ(L"Startdeck.htm", CUtlXProperty().GetProperty(L"Startdeck_LoadPage1"));
}

TEST(ScriptLibrary, FunctionsStartTheirProgramsWithWholeArguments) {
  struct Case {
    int32_t (*function)(CUtlXStartdeckEng*);
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
  };
  // The folder name has a space, so a command line split at blanks would show up as extra
  // arguments. The configuration spells it with backslashes, while the starts are expected with
  // forward slashes.
  const std::string dir = "/media/My Disc/";
  const Case cases[] = {
      {JS_StartInstall, dir + "setup.sh", {"-WaitVista"}, dir},
      {JS_LaunchExplore, "xdg-open", {dir}, ""},
      {JS_LaunchIE, "xdg-open", {dir + "ReadMe.htm"}, ""},
  };
  MediumFolder medium;
  medium.load(MediumFolder::configuration("<Property name=\"Startdeck_Dir\" value=\"\\media\\My Disc\\\"/>"));
  for (const Case& c : cases) {
    // A new recorder for each case empties the list, so exactly one start is expected and index 0
    // belongs to this case.
    RecordedStarts starts;
    EXPECT_EQ(0, c.function(nullptr));
    ASSERT_EQ(1u, started().size());
    EXPECT_EQ(c.program, started()[0].program);
    EXPECT_EQ(c.arguments, started()[0].arguments);
    EXPECT_EQ(c.folder, started()[0].folder);
  }
}

TEST(ScriptLibrary, AProgramThatCannotStartStillGivesThePageZero) {
  MediumFolder medium;
  medium.load(MediumFolder::configuration("<Property name=\"Startdeck_Dir\" value=\"" + medium.root() + "/\"/>"));
  // The real starter: the installer is not on this medium.
  EXPECT_EQ(ENOENT, CUtlPath(utf8_to_w(medium.root() + "/setup.sh")).Execute({}));
  // The page gets 0 although Execute reports ENOENT for the same file, so this result cannot be
  // used to detect a failed start.
  EXPECT_EQ(0, JS_StartInstall(nullptr));
}

TEST(ScriptLibrary, TheStarterRunsTheProgramInItsFolderWithoutAShell) {
  MediumFolder medium;
  // Writes the working folder, then each argument followed by a bar, so blanks inside an argument
  // remain visible.
  medium.write("run.sh", "#!/bin/sh\npwd > \"$PWD/ran\"\nprintf '%s|' \"$@\" >> \"$PWD/ran\"\n");
  std::filesystem::permissions(medium.root() + "/run.sh", std::filesystem::perms::owner_all);
  // A shell would split the first argument at its blank and run the command inside the second;
  // here both must arrive unchanged.
  ASSERT_EQ(0, CUtlPath(utf8_to_w(medium.root() + "/run.sh")).Execute({L"a b", L"$(touch injected);"}));
  std::string text;
  // Waits for the second bar, which marks the end of the output. While there is no bar yet, npos +
  // 1 wraps to 0 and the inner search just starts over, still finding none.
  for (int i = 0; i < 200 && text.find('|', text.find('|') + 1) == std::string::npos; ++i) {
    usleep(10000);
    std::ifstream in(medium.root() + "/ran");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(medium.root() + "\na b|$(touch injected);|", text);
  EXPECT_FALSE(std::filesystem::exists(medium.root() + "/injected"));
}
