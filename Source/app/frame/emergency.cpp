#include "app/frame/emergency.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "app/frame/crash_recovery.h"
#include "app/frame/shutdown.h"

namespace {

const char* signal_name(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "segmentation fault";
    case SIGBUS: return "bus error";
    case SIGFPE: return "arithmetic fault";
    case SIGILL: return "illegal instruction";
    default: return "fatal signal";
  }
}

// The process cannot resume after these: give recovery its look, close what can be closed and
// end. A second fault inside this handler ends the process at once (the default action).
void on_fatal_signal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  crash_exception_hook(CrashReport{signal_name(signal_number), signal_number});
  emergency_shutdown();
  _exit(kFatalSignalExitCode);
}

}  // namespace

void install_fatal_signal_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(s, &action, nullptr);
  }
}
