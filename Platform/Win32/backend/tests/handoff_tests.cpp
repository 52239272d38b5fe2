/*
 * Checks how file names and mail requests become argument vectors for xdg-open and xdg-email, and
 * that a program started detached receives its vector unchanged, with no shell splitting or
 * expanding it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "x11/desktop_handoff.h"

namespace plat::x11 {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

TEST(DesktopHandoff, CommandsKeepNamesAsSingleArguments) {
  EXPECT_THAT(open_command(L"/tmp/a b; rm -rf ~.rif", L"open"),
              Optional(ElementsAre("xdg-open", "/tmp/a b; rm -rf ~.rif")));
  // A leading dash would make the tool read the name as an option, so "./" goes in front, as for
  // the attachment "--x" below. An empty verb counts as open.
  EXPECT_THAT(open_command(L"-n.rif", L""), Optional(ElementsAre("xdg-open", "./-n.rif")));
  EXPECT_FALSE(open_command(L"/tmp/a.rif", L"print"));
  EXPECT_FALSE(open_command(L"", L"open"));
  EXPECT_THAT(mail_command({L"/tmp/p\u00e9.jpg", L"--x"}, L"Pictures"),
              ElementsAre("xdg-email", "--subject", "Pictures", "--attach", "/tmp/p\xC3\xA9.jpg",
                          "--attach", "./--x"));
  EXPECT_THAT(mail_command({}, L""), ElementsAre("xdg-email"));
}

// A stand-in for the desktop's tool that writes the arguments it got, one a line.
TEST(DesktopHandoff, RunsTheProgramWithItsArgumentVector) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("brisal-handoff-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path out = dir / "args";
  fs::path tool = dir / "fake-open";
  {
    std::ofstream script(tool);
    // The script fills args.tmp and then renames it, so once "args" exists it is complete and the
    // loop below cannot read half a file.
    script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << (dir / "args.tmp").string()
           << "\nmv " << (dir / "args.tmp").string() << " " << out.string() << "\n";
  }
  chmod(tool.c_str(), 0755);
  ASSERT_TRUE(run_detached({tool.string(), "a b", "$(touch x)", "c;d"}));
  // The child is not waited for, so this polls for up to 500 * 10 ms, about five seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_THAT(lines, ElementsAre("a b", "$(touch x)", "c;d"));
  EXPECT_FALSE(run_detached({(dir / "missing").string()}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plat::x11
