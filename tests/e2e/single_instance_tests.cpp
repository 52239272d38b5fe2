#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/main_window.h"
#include "broker.h"
#include "program_run.h"

extern char** environ;

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

std::vector<std::string> g_opened;
constexpr int kReapedElsewhere = -2;

void record_open(const unsigned char* name, int16_t, uint32_t, int16_t) {
  g_opened.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
}

pid_t start_second_instance(const std::string& file) {
  std::vector<std::string> args{BRISAL_EXECUTABLE, file};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, BRISAL_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

TEST_F(ProgramRun, ASecondStartHandsItsFileToTheRunningInstanceAndEnds) {
  // The second instance runs in the default headless session; this run's own runtime folder
  // keeps every other run out of it.
  setenv("BRISAL_BACKEND", "headless", 1);
  unsetenv("DISPLAY");
  plat::broker::set_session("headless");
  std::string folder = e2e::private_runtime_folder();
  std::string file = folder + "/picture.rif";
  std::ofstream(file) << "x";
  g_opened.clear();
  set_document_open_proc(record_open);

  pid_t child = 0;
  int child_status = -1;
  int ticks_after_exit = 0;
  Ticker::start(50, [&] {
    HWND main = main_window();
    if (!main) return;
    if (child == 0) child = start_second_instance(file);
    if (child > 0 && child_status == -1) {
      int status = 0;
      pid_t r = waitpid(child, &status, WNOHANG);
      if (r == child) child_status = status;
      // A layer that reaps children itself leaves no status to read: the child is gone.
      if (r < 0 && errno == ECHILD) child_status = kReapedElsewhere;
    }
    // Ends when the drop has come and the second instance is gone (or could not be started);
    // the drop is queued before the second instance ends, so a few ticks are enough.
    if (child_status != -1) ++ticks_after_exit;
    if (child < 0 || (child_status != -1 && (!g_opened.empty() || ticks_after_exit > 20)))
      PostMessageA(main, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run(""), 0);
  set_document_open_proc(nullptr);
  ASSERT_GT(child, 0);
  ASSERT_NE(child_status, -1);
  if (child_status != kReapedElsewhere) {
    ASSERT_TRUE(WIFEXITED(child_status));
    EXPECT_EQ(WEXITSTATUS(child_status), 0);
  }
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_NE(g_opened[0].find("picture.rif"), std::string::npos);
}

}  // namespace
