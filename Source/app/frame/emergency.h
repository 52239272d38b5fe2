// The program's two ways out of a run that cannot go on.
//
// The emergency end (the private message below) unwinds straight back to the entry point, which
// then destroys the main window and returns without running the shutdown list. It is an
// exception of its own so that every destructor on the way runs; the guards that pass other
// exceptions to the crash-recovery hook let it through untouched.
//
// Fatal signals cannot be resumed: their handler gives the crash-recovery hook its look, runs
// the emergency shutdown list and ends the process.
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

// SIGSEGV, SIGBUS, SIGFPE and SIGILL; installed once, before the program run starts.
void install_fatal_signal_handlers();
// The exit status of a process ended by a fatal signal.
constexpr int kFatalSignalExitCode = 3;
