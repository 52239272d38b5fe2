// The program's two ways out of a run that cannot go on.
//
// The emergency end (the private message below) unwinds straight back to the entry point, which
// then destroys the main window and returns without running the shutdown list. It is an
// exception of its own so that every destructor on the way runs; the guards that pass other
// exceptions to the crash-recovery hook let it through untouched.
//
// Fatal signals cannot be resumed. Their handler does only what is safe inside a signal handler:
// it hands the signal to a watcher thread and waits; the watcher gives the crash-recovery hook
// its look, runs the emergency shutdown list and ends the process.
//
// SIGTERM, SIGINT and SIGHUP end the program as the user's Quit does, but ask nothing: the
// watcher asks the run loop for a quit, which keeps every changed document as a recovery copy,
// saves the settings and lets every part close. A modal dialog or alert that is up meanwhile
// ends as cancelled first (the session is announced as ending, which the modal loops heed). A
// second signal while that quit has not come ends the program at once.
#pragma once

#include <exception>

#include "win32_user.h"

constexpr UINT kEmergencyEndMessage = WM_USER + 1;

class EmergencyEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "emergency end of the program"; }
};

// What the crash-recovery hook is shown of a failure.
struct CrashReport {
  const char* description = nullptr;  // the exception's text, or the signal's name
  int signalNumber = 0;               // 0 for an exception
};

// SIGSEGV, SIGBUS, SIGFPE and SIGILL, and the quit signals; installed once, before the program
// run starts, on the interface thread. A later call, for another run in the process, installs
// nothing again but forgets the quit an earlier run asked for and took.
void install_fatal_signal_handlers();
// The exit status of a process ended by a fatal signal.
constexpr int kFatalSignalExitCode = 3;
// The name of the thread that does the work of the signal handlers.
constexpr char kSignalWatcherThreadName[] = "brisal-signals";
// How long the end after a fatal signal may take before the process ends without it.
constexpr unsigned kFatalShutdownSeconds = 10;
// True once after a quit signal came or the display went away: the run loop then quits as the
// user's Quit would.
bool take_quit_request();
