#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/main_window.h"
#include "app/frame/run_loop.h"
#include "broker.h"
#include "document/tree/canvas.h"
#include "program_run.h"
#include "tbx_file.h"
#include "windows/document_lifecycle.h"

extern char** environ;

namespace {

// The smallest native document, uncompressed: the header, the level table, the plane directory
// and one white pixel.
void write_one_pixel_document(const std::string& path) {
  std::string bytes = {0, 2, 0x20, 0, 0, 1, 0, 1, 0, 3, 0, 7, 1, 0, 0, 0, 0x01, 0x68, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0x01, 0x40, 0, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, '\xE6', 0x66, 0x66};
  bytes += std::string(20, '\0');
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += std::string{0, 7, 0, 0, 0, 0, 0x01, 0x68} + std::string(32, '\0');
  bytes += std::string(4, '\xFF');
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::Ticker;

std::vector<std::string> g_opened;
constexpr int kReapedElsewhere = -2;

// The full paths of the documents open in the running instance, in the order they were opened
// (the document list holds the newest first).
std::vector<std::string> open_documents() {
  std::vector<std::string> paths;
  ListHead& list = document_list();
  for (ListNode* n = list.prev; n && n != &list; n = n->prev)
    paths.push_back(static_cast<canvas*>(cruiser::from_link(n))->full_path());
  return paths;
}

struct SecondStart {
  std::vector<std::string> args;
  std::string folder;               // where it starts; empty: here
  std::vector<std::string> extra_env;  // NAME=value entries that replace the inherited ones
};

pid_t start_second_instance(const SecondStart& start) {
  std::vector<std::string> args{BRISAL_EXECUTABLE};
  args.insert(args.end(), start.args.begin(), start.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : start.extra_env)
      replaced |= entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), start.extra_env.begin(), start.extra_env.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, BRISAL_EXECUTABLE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

class SingleInstance : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // The second instance runs in the default headless session of this run's folders, which
    // keep every other run out of it.
    for (const char* name : {"BRISAL_BACKEND", "DISPLAY"})
      if (const char* value = getenv(name)) kept_environment_.emplace_back(name, value);
    kept_session_ = plat::broker::session();
    setenv("BRISAL_BACKEND", "headless", 1);
    unsetenv("DISPLAY");
    plat::broker::set_session(plat::broker::default_session());
    g_opened.clear();
  }
  // The tests after these in the process run in the session and on the display they had before.
  void TearDown() override {
    unsetenv("BRISAL_BACKEND");
    for (const auto& [name, value] : kept_environment_) setenv(name.c_str(), value.c_str(), 1);
    plat::broker::set_session(kept_session_);
    ProgramRun::TearDown();
  }
  // Runs this instance while a second one starts; `second_up` (when given) is asked at every
  // tick whether the second instance runs on by itself, and then it is told to quit. The second
  // instance's exit status, kReapedElsewhere, or -1 when it never ended.
  int run_with_second_start(const SecondStart& start, const std::function<bool(pid_t)>& second_up = nullptr) {
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    pid_t child = 0;
    int child_status = -1;
    int ticks_after_exit = 0;
    bool told_to_quit = false;
    const size_t already_open = open_documents().size();
    Ticker::start(50, [&] {
      HWND main = main_window();
      if (!main) return;
      if (child == 0) child = start_second_instance(start);
      if (child > 0 && child_status == -1) {
        if (second_up && !told_to_quit && second_up(child)) {
          told_to_quit = true;
          kill(child, SIGTERM);
        }
        int status = 0;
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) child_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // A layer that reaps children itself leaves no status to read: the child is gone.
        if (r < 0 && errno == ECHILD) child_status = kReapedElsewhere;
      }
      // Ends when the drop has come and the second instance is gone (or could not be started);
      // the drop is queued before the second instance ends, so a few ticks are enough.
      if (child_status != -1) ++ticks_after_exit;
      // Only the documents of this run: a run before it in this process may have left its own.
      const std::vector<std::string> now = open_documents();
      // The quit closes them again: what was seen open stays noted.
      if (now.size() > already_open + g_opened.size())
        g_opened.assign(now.begin() + static_cast<std::ptrdiff_t>(already_open), now.end());
      if (child < 0 || (child_status != -1 && (!g_opened.empty() || ticks_after_exit > 20)))
        PostMessageA(main, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(run(""), 0);
    Ticker::stop();
    forget_window_classes();
    EXPECT_GT(child, 0);
    return child_status;
  }

 private:
  std::vector<std::pair<std::string, std::string>> kept_environment_;
  std::string kept_session_;
};

TEST_F(SingleInstance, ASecondStartHandsItsFileToTheRunningInstanceAndEnds) {
  std::string file = e2e::private_runtime_folder() + "/picture.rif";
  write_one_pixel_document(file);
  const int status = run_with_second_start(SecondStart{{file}, "", {}});
  ASSERT_NE(status, -1);
  if (status != kReapedElsewhere) {
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(g_opened, std::vector<std::string>{file});
}

// Every document named arrives as a name of its own, a relative one resolved in the folder the
// second start was made in, and a path longer than 255 bytes whole.
TEST_F(SingleInstance, EveryFileArrivesWholeAndResolvedInTheSecondStartsFolder) {
  const std::string base = e2e::private_runtime_folder() + "/start here";
  std::string deep = base;
  while (deep.size() < 300) deep += "/a folder with a long name";
  fs::create_directories(deep);
  for (const std::string& f : {base + "/one.rif", base + "/two words.rif", deep + "/deep.rif"})
    write_one_pixel_document(f);
  const int status = run_with_second_start(SecondStart{{"one.rif", "two words.rif", deep + "/deep.rif"}, base, {}});
  ASSERT_NE(status, -1);
  if (status != kReapedElsewhere) {
    EXPECT_EQ(status, 0);
  }
  // Files dropped together are opened last first.
  EXPECT_EQ(g_opened, (std::vector<std::string>{deep + "/deep.rif", base + "/two words.rif", base + "/one.rif"}));
}

// A headless run with configuration files of its own is another program's run: it starts by
// itself instead of handing its file over.
TEST_F(SingleInstance, HeadlessRunsWithOtherConfigurationFoldersStartOnTheirOwn) {
  const std::string other = e2e::private_runtime_folder() + "/other user";
  // This instance opens the file itself: a real document, one white pixel.
  std::string file = e2e::private_runtime_folder() + "/picture.rif";
  write_one_pixel_document(file);
  const std::string own_sockets = plat::broker::folder();
  bool seen_running = false;
  const int status = run_with_second_start(
      SecondStart{{file}, "", {"XDG_CONFIG_HOME=" + other + "/config", "XDG_CACHE_HOME=" + other + "/cache"}},
      [&](pid_t child) {
        // It publishes its main window in a session of its own, beside this run's.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fs::path(own_sockets).parent_path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
          if (it->path().filename() == std::to_string(child) + ".sock") {
            EXPECT_NE(it->path().parent_path().string(), own_sockets);
            seen_running = true;
          }
        return seen_running;
      });
  EXPECT_TRUE(seen_running);
  if (status != kReapedElsewhere) {
    EXPECT_EQ(status, 0);
  }
  EXPECT_TRUE(g_opened.empty());
}

}  // namespace
