#include "app/frame/emergency.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "app/frame/crash_recovery.h"
#include "app/frame/shutdown.h"
#include "clock.h"
#include "tbx_file_internal.h"
#include "user_metrics.h"
#include "win32_kernel.h"

namespace {

// Only write(2), signal(2), alarm(2) and pause(2) run inside the handlers. Everything else (the
// crash-recovery hook, the shutdown list, a quit) runs on the watcher thread, which reads the
// signal numbers the handlers write into this pipe.
int g_signal_pipe[2] = {-1, -1};
constexpr unsigned char kFatalBit = 0x80;
std::atomic<bool> g_quit_requested{false};
std::atomic<bool> g_quit_taken{false};
std::atomic<DWORD> g_interface_thread{0};
// The kernel's ids of the interface thread and of the thread whose fault began the end.
std::atomic<pid_t> g_interface_tid{0};
std::atomic<pid_t> g_faulted_tid{0};
std::atomic<bool> g_ending{false};
std::atomic<bool> g_interface_held{false};
constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kHoldWaitMs = 1000;
// Stops the interface thread while the end runs after another thread's fault.
int hold_signal() { return SIGRTMIN; }
constexpr int kFileSystemLockTries = 40;
constexpr int kFileSystemLockWaitMs = 50;

const char* signal_name(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "segmentation fault";
    case SIGBUS: return "bus error";
    case SIGFPE: return "arithmetic fault";
    case SIGILL: return "illegal instruction";
    default: return "fatal signal";
  }
}

void tell_watcher(unsigned char byte) {
  const int saved = errno;
  while (::write(g_signal_pipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

void on_quit_signal(int signal_number) { tell_watcher(static_cast<unsigned char>(signal_number)); }

// The faulting thread may have been stopped holding a lock the end's steps need (the allocator's,
// a registry's): the end then never comes. The alarm cuts it short with the same status the end
// gives, so that whoever started the program still learns it crashed.
void end_at_once(const char* text, size_t length) {
  const ssize_t ignored = ::write(2, text, length);
  (void)ignored;
  _exit(kFatalSignalExitCode);
}

void on_end_deadline(int) {
  static const char kText[] = "Brisal: the end after a fatal signal did not finish in time\n";
  end_at_once(kText, sizeof kText - 1);
}

// The faulting thread cannot go on: it hands the end to the watcher and waits there; an end that
// never comes is cut short by the alarm. A fault while the end is under way (in its own steps,
// which meet a program stopped anywhere, or in another thread) ends the program at once with the
// same status: the default action would report a crash by the signal instead of the program's
// own status.
void on_fatal_signal(int signal_number) {
  if (g_ending.exchange(true)) {
    static const char kText[] = "Brisal: a second fault came during the end after a fatal signal\n";
    end_at_once(kText, sizeof kText - 1);
  }
  g_faulted_tid = static_cast<pid_t>(::syscall(SYS_gettid));
  tell_watcher(static_cast<unsigned char>(kFatalBit | signal_number));
  ::alarm(kFatalShutdownSeconds);
  for (;;) ::pause();
}

void on_hold(int) {
  g_interface_held = true;
  for (;;) ::pause();
}

// The end's steps take down what the interface thread works on: after another thread's fault
// that thread is stopped first, or it would run on among freed windows and records (the heap was
// seen corrupted so). It is given a moment to stop; one that does not is left as it is. Stopped
// holding a lock the steps need, it holds the end up as a faulting thread can: the alarm ends it.
void hold_interface_thread() {
  const pid_t interface_tid = g_interface_tid.load();
  if (interface_tid == 0 || interface_tid == g_faulted_tid.load()) return;
  if (::syscall(SYS_tgkill, ::getpid(), interface_tid, hold_signal()) != 0) return;
  for (int waited = 0; !g_interface_held.load() && waited < kHoldWaitMs; waited += 5)
    plat::Clock::instance().sleep_ms(5);
}

// The watcher blocks the signals; a fault of its own in the end's steps must reach the handler.
void take_own_faults() {
  sigset_t faults;
  sigemptyset(&faults);
  for (int s : kFaultSignals) sigaddset(&faults, s);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
}

// The faulting thread may have stopped in the middle of a file operation, holding the file
// system's lock: the shutdown steps (closing resource files, writing the settings) would wait for
// it until the alarm. They run only when the lock can be had within a moment; otherwise the
// program ends without them, as it would after the alarm, but at once and with its own status.
bool take_file_system_lock() {
  std::recursive_mutex& lock = plat::tbx_file_system_mutex();
  for (int tries = 0; tries < kFileSystemLockTries; ++tries) {
    if (lock.try_lock()) return true;
    plat::Clock::instance().sleep_ms(kFileSystemLockWaitMs);
  }
  return false;
}

void end_after_fatal_signal(int signal_number) {
  hold_interface_thread();
  take_own_faults();
  crash_exception_hook(CrashReport{signal_name(signal_number), signal_number});
  if (take_file_system_lock()) {
    emergency_shutdown();
    plat::tbx_file_system_mutex().unlock();
  }
  _exit(kFatalSignalExitCode);
}

// The first quit signal asks for a normal quit: the run loop takes the request (the posted
// message wakes it) and quits as the user's Quit would, settings saved. It also announces the
// end of the session, as the display going away does, so that a modal dialog or alert that is up
// ends as cancelled instead of holding the quit back. A second one, while that quit has not come
// (a modal loop that does not end), ends the program at once.
void quit_after_signal(int signal_number) {
  if (g_quit_requested.exchange(true)) {
    ::signal(signal_number, SIG_DFL);
    // To the process, not to this thread: the watcher blocks the signals, so one raised here
    // would stay pending for good.
    ::kill(::getpid(), signal_number);
    return;
  }
  plat::announce_session_end();
  PostThreadMessageA(g_interface_thread.load(), WM_NULL, 0, 0);
}

void watch_signals() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(g_signal_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (byte & kFatalBit) end_after_fatal_signal(byte & ~kFatalBit);
    else quit_after_signal(byte);
  }
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_fatal_signal_handlers() {
  g_interface_thread = GetCurrentThreadId();
  g_interface_tid = static_cast<pid_t>(::syscall(SYS_gettid));
  // A quit is asked and taken once a run: a run that follows an ended one in the same process
  // starts with none, or the session's end would never reach it.
  g_quit_requested = false;
  g_quit_taken = false;
  static bool installed = false;
  if (installed) return;
  if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
  installed = true;
  // The watcher never takes the signals itself: a handler that waited on it would leave nobody
  // to read the pipe. It is made with them blocked, which it keeps; the other threads take them.
  sigset_t handled, before;
  sigemptyset(&handled);
  for (int s : kHandledSignals) sigaddset(&handled, s);
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  // Named before it runs, so that it carries its name from its first moment.
  std::thread watcher(watch_signals);
  pthread_setname_np(watcher.native_handle(), kSignalWatcherThreadName);
  watcher.detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  for (int s : kFaultSignals) install(s, on_fatal_signal, SA_NODEFER);
  install(hold_signal(), on_hold, 0);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) install(s, on_quit_signal, SA_RESTART);
  install(SIGALRM, on_end_deadline, 0);
}

// The display going away asks for the same quit: the backend's close request reaches a main
// window that may not take it yet (a start-up alert still runs), this one waits for the run loop.
bool take_quit_request() {
  const bool asked = g_quit_requested.load() || GetSystemMetrics(SM_SHUTTINGDOWN) != 0;
  return asked && !g_quit_taken.exchange(true);
}
