// Start-up time of the whole program on the headless desktop: from the call of WinMain to the
// run loop's first idle moment, when the queue holds nothing but the timer set before the call
// (timer messages come only when nothing else waits). The quit that follows is not timed.
//
// The program starts once per process, as it does in use: each run is a child process of the
// benchmark (forked before the benchmark's process has made any window or thread), which sends
// its figure back through a pipe.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/files/resource_files.h"
#include "app/frame/winmain.h"
#include "desktop.h"
#include "tbx_globals.h"
#include "tbx_text.h"
#include "win32_module.h"
#include "win32_user.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_first_idle;
bool g_idle_seen = false;

void CALLBACK first_idle(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (g_idle_seen) return;
  g_idle_seen = true;
  g_first_idle = Clock::now();
  if (HWND main = FindWindowExA(nullptr, nullptr, kMainWindowClass, nullptr)) PostMessageA(main, WM_CLOSE, 0, 0);
}

// One start in this (child) process; seconds to the first idle moment, negative when the
// program ended without reaching it.
double start_once() {
  char templ[] = "/tmp/brisal-bench-XXXXXX";
  if (mkdtemp(templ)) {
    setenv("XDG_RUNTIME_DIR", templ, 1);
    // The run's preference file and documents folder stay beside it, out of the user's home.
    setenv("XDG_CONFIG_HOME", (std::string(templ) + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (std::string(templ) + "/documents").c_str(), 1);
  }
  auto desktop = std::make_unique<plat::test::Desktop>();
  unsigned char folder[256] = {};
  tbx_cstr_to_pstr(BRISAL_PROGRAM_FOLDER, folder);
  tbx_set_program_folder(folder, 0);
  // The program's content (the shipped brush libraries among it) lies beside the program.
  set_program_folder(TQZStringUTF8(BRISAL_PROGRAM_FOLDER));
  SetTimer(nullptr, 0, 1, first_idle);
  std::string line;
  Clock::time_point start = Clock::now();
  WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
  if (!g_idle_seen) return -1.0;
  return std::chrono::duration<double>(g_first_idle - start).count();
}

void BM_StartupToFirstIdle(benchmark::State& state) {
  for (auto _ : state) {
    int channel[2];
    if (pipe(channel) != 0) {
      state.SkipWithError("no pipe for the child's figure");
      break;
    }
    pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      double seconds = start_once();
      ssize_t written = write(channel[1], &seconds, sizeof seconds);
      _exit(written == sizeof seconds ? 0 : 1);
    }
    close(channel[1]);
    double seconds = -1.0;
    bool read_all = child > 0 && read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!read_all || seconds < 0) {
      state.SkipWithError("a start ended before its first idle moment");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartupToFirstIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
