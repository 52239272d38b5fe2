// The Brisal executable as its own process, for what only a process of its own shows: the end
// a signal asks for, and a start under an address-space limit. Each run has private
// configuration and runtime folders; the run is up once its main window is published to the
// instance broker (its socket appears).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/emergency.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "private_x_server.h"
#include "tbx_file_sandbox.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ChildRun {
 public:
  // A short folder of its own: the broker's socket path below it must stay within the 108 bytes
  // a Unix socket's name may have.
  explicit ChildRun(const std::string& name) {
    std::string pattern = "/tmp/brisal-" + name + "-XXXXXX";
    folder_ = mkdtemp(pattern.data()) ? pattern : tbxtest::test_folder("child-");
  }
  ~ChildRun() {
    if (pid_ > 0 && !ended()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Starts the program, headless unless a display is given; with a limit, under that
  // address-space limit.
  void start(std::optional<rlim_t> address_space = std::nullopt, const std::string& display = {}) {
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder_ + "/config",
                                    "XDG_CACHE_HOME=" + folder_ + "/cache",
                                    "XDG_RUNTIME_DIR=" + folder_ + "/runtime",
                                    "XDG_DOCUMENTS_DIR=" + folder_ + "/documents",
                                    "HOME=" + folder_};
    if (display.empty()) env.push_back("BRISAL_BACKEND=headless");
    else env.insert(env.end(), {"BRISAL_BACKEND=x11", "DISPLAY=" + display});
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("PATH=", 0) == 0 || entry.rfind("LD_", 0) == 0) env.push_back(entry);
    }
    fs::create_directories(folder_ + "/runtime");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string err = folder_ + "/stderr.txt";
    pid_ = fork();
    if (pid_ == 0) {
      if (address_space) {
        rlimit limit{*address_space, *address_space};
        setrlimit(RLIMIT_AS, &limit);
      }
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
      char* argv[] = {const_cast<char*>(BRISAL_EXECUTABLE), nullptr};
      execve(BRISAL_EXECUTABLE, argv, envp.data());
      _exit(127);
    }
  }
  // The socket the run's main window is published through, once it is there.
  std::optional<fs::path> socket() const {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder_ + "/runtime", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == std::to_string(pid_) + ".sock") return it->path();
    return std::nullopt;
  }
  bool wait_until_up(std::chrono::milliseconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      if (socket()) return true;
      if (ended()) return false;
    }
    return false;
  }
  // The exit status (or -signal), once the process ended within the limit.
  std::optional<int> wait_for_end(std::chrono::milliseconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms))
      if (ended()) return status_;
    return std::nullopt;
  }
  void signal(int number) { kill(pid_, number); }
  // The signals the run's thread of that name blocks, as the kernel reports them.
  std::optional<uint64_t> blocked_signals_of(const std::string& thread_name) const {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
      std::string name = tbxtest::read_file((task.path() / "comm").string());
      if (name != thread_name + "\n") continue;
      const std::string status = tbxtest::read_file((task.path() / "status").string());
      const size_t at = status.find("SigBlk:");
      if (at == std::string::npos) return std::nullopt;
      return std::stoull(status.substr(at + 7), nullptr, 16);
    }
    return std::nullopt;
  }
  // Sends the signal to one thread of the run that is neither the interface thread nor named
  // `not_named` (one that ended meanwhile is passed over). The run may not have made one yet
  // when it comes up: false when none came within the limit.
  bool signal_other_thread(int number, const std::string& not_named, std::chrono::milliseconds limit = 10s) const {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      std::error_code ec;
      for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (tid == pid_ || tbxtest::read_file((task.path() / "comm").string()) == not_named + "\n") continue;
        if (syscall(SYS_tgkill, pid_, tid, number) == 0) return true;
      }
    }
    return false;
  }
  std::string preference_file() const { return tbxtest::read_file(preference_path()); }
  // True once the file exists, within the time given.
  bool wait_for_file(const std::string& path, std::chrono::milliseconds limit = 10s) const {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms))
      if (fs::exists(path)) return true;
    return false;
  }
  // Puts a preference file in place for the next start.
  void damage_preference_file(const std::string& bytes) const {
    fs::create_directories(fs::path(preference_path()).parent_path());
    tbxtest::write_file(preference_path(), bytes);
  }
  std::string error_output() const { return tbxtest::read_file(folder_ + "/stderr.txt"); }

  // The default workspace's own settings file: the runs never switch workspace.
  std::string preference_path() const {
    return folder_ + "/config/Vantyr/Brisal/11.0/" + kDefaultWorkspaceName + "/" + kPreferenceFileName;
  }

 private:
  bool ended() {
    if (status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
  }
  std::string folder_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class QuitSignal : public ::testing::TestWithParam<int> {};

// Waits for the started run to be up, ends it by `end`, and checks that it ended as a normal quit
// does: status 0, the socket gone, the run's settings stored (the records, the undo levels, the
// dialogs' folders).
void expect_normal_quit(ChildRun& run, const std::function<void()>& end) {
  ASSERT_TRUE(run.wait_until_up()) << run.error_output();
  const fs::path socket = *run.socket();
  end();
  const std::optional<int> status = run.wait_for_end();
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(*status, 0) << run.error_output();
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_GT(run.preference_file().size(), 10000u);
}

TEST_P(QuitSignal, EndsThroughANormalQuitWithTheSettingsSavedAndTheSocketGone) {
  ChildRun run(sigabbrev_np(GetParam()));
  run.start();
  expect_normal_quit(run, [&] { run.signal(GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// True once a top-level window is shown on the X server, within the time given.
bool wait_for_shown_window(const std::string& display_name, std::chrono::milliseconds limit = 10s) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  bool shown = false;
  for (auto end = std::chrono::steady_clock::now() + limit; !shown && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) continue;
    for (unsigned i = 0; i < count && !shown; ++i) {
      XWindowAttributes attributes{};
      shown = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable;
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return shown;
}

// A start-up alert (about a damaged preference file) that nobody answers: the quit signal ends it
// as cancelled, and the program then quits as the signal asks, its settings saved, instead of
// waiting for a second signal that would end it at once.
TEST(QuitSignalDuringAnAlert, TheAlertEndsAndTheProgramQuitsNormally) {
  plat::test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  ChildRun run("alertterm");
  run.damage_preference_file("not a preference file");
  run.start(std::nullopt, server.display());
  expect_normal_quit(run, [&] {
    // The damaged file is set aside just before the alert about it comes up.
    ASSERT_TRUE(run.wait_for_file(run.preference_path() + ".bad")) << run.error_output();
    // Under load the alert is shown well after that. While it is up it is the only window the
    // program shows.
    ASSERT_TRUE(wait_for_shown_window(server.display())) << run.error_output();
    run.signal(SIGTERM);
  });
}

TEST(FatalSignal, EndsThroughTheEmergencyEnd) {
  ChildRun run("segv");
  run.start();
  ASSERT_TRUE(run.wait_until_up()) << run.error_output();
  run.signal(SIGSEGV);
  const std::optional<int> status = run.wait_for_end();
  ASSERT_TRUE(status) << run.error_output();
  EXPECT_EQ(*status, 3) << run.error_output();
}

// A fault in another thread than the interface thread (a worker's) ends the program the same
// way. The interface thread is held meanwhile: running on among what the end takes down, it
// corrupted the heap now and then, and the run died by the allocator's abort.
TEST(FatalSignal, AFaultInAnotherThreadEndsThroughTheEmergencyEndToo) {
  ChildRun run("segvworker");
  run.start();
  ASSERT_TRUE(run.wait_until_up()) << run.error_output();
  ASSERT_TRUE(run.signal_other_thread(SIGSEGV, kSignalWatcherThreadName));
  const std::optional<int> status = run.wait_for_end();
  ASSERT_TRUE(status) << run.error_output();
  EXPECT_EQ(*status, 3) << run.error_output();
}

// A signal sent to the process goes to a thread that does not block it. The thread that ends the
// program after one blocks them all, so that no handler ever waits on it, with nobody left to end
// the program.
TEST(FatalSignal, TheThreadThatEndsTheProgramNeverTakesASignal) {
  ChildRun run("segvmask");
  run.start();
  ASSERT_TRUE(run.wait_until_up()) << run.error_output();
  const std::optional<uint64_t> blocked = run.blocked_signals_of(kSignalWatcherThreadName);
  ASSERT_TRUE(blocked) << "no thread named " << kSignalWatcherThreadName;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP})
    EXPECT_TRUE(*blocked & (uint64_t{1} << (s - 1))) << sigabbrev_np(s);
}

// The X server going away is no crash: the program quits as its close box would have it.
TEST(DisplayLoss, TheProgramQuitsWithItsSettingsSavedWhenTheXServerGoesAway) {
  plat::test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  ChildRun run("xgone");
  run.start(std::nullopt, server.display());
  expect_normal_quit(run, [&] { server.stop(); });
}

// A start-up alert (here the one about a damaged preference file) waits for an answer nobody can
// give once the server is gone: it ends by itself and the run quits as above.
TEST(DisplayLoss, AnAlertUpWhenTheXServerGoesAwayEndsAndTheProgramQuits) {
  plat::test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  ChildRun run("xalert");
  run.damage_preference_file("not a preference file");
  run.start(std::nullopt, server.display());
  expect_normal_quit(run, [&] {
    EXPECT_TRUE(wait_for_shown_window(server.display())) << "the alert did not come up";
    server.stop();
  });
}

// The sanitizers reserve far more address space than any such limit allows.
bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

TEST(AddressSpaceLimit, AStartUnderFourHundredMegabytesRunsAndQuits) {
  if (sanitized()) GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
  ChildRun run("limit");
  run.start(400000ull * 1024);
  ASSERT_TRUE(run.wait_until_up()) << run.error_output();
  run.signal(SIGTERM);
  const std::optional<int> status = run.wait_for_end();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << run.error_output();
}

TEST(AddressSpaceLimit, TooLittleForTheTilesEndsTheStartWithItsMessage) {
  if (sanitized()) GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
  ChildRun run("starved");
  run.start(100ull << 20);
  const std::optional<int> status = run.wait_for_end();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_NE(run.error_output().find("tile engine"), std::string::npos) << run.error_output();
}

}  // namespace
