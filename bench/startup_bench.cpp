// Start-up time of the whole program on the headless desktop: from the call of WinMain to the
// run loop's first idle moment, when the queue holds nothing but the timer set before the call
// (timer messages come only when nothing else waits). The quit that follows is not timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "desktop.h"
#include "tbx_globals.h"
#include "tbx_text.h"
#include "win32_module.h"
#include "win32_user.h"
#include "winmain.h"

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

void private_runtime_folder() {
  static bool made = [] {
    char templ[] = "/tmp/brisal-bench-XXXXXX";
    if (mkdtemp(templ)) setenv("XDG_RUNTIME_DIR", templ, 1);
    return true;
  }();
  (void)made;
}

void BM_StartupToFirstIdle(benchmark::State& state) {
  private_runtime_folder();
  for (auto _ : state) {
    auto desktop = std::make_unique<plat::test::Desktop>();
    unsigned char folder[256] = {};
    tbx_cstr_to_pstr(BRISAL_PROGRAM_FOLDER, folder);
    tbx_set_program_folder(folder, 0);
    g_idle_seen = false;
    SetTimer(nullptr, 0, 1, first_idle);
    std::string line;
    Clock::time_point start = Clock::now();
    WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
    if (!g_idle_seen) {
      state.SkipWithError("the program ended before its first idle moment");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_first_idle - start).count());
    // Each run registers the program's window classes afresh, as a new process would.
    UnregisterClassA(kMainWindowClass, nullptr);
    UnregisterClassA(kSubWindowClass, nullptr);
    UnregisterClassA(kSubMdiWindowClass, nullptr);
  }
}
BENCHMARK(BM_StartupToFirstIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
