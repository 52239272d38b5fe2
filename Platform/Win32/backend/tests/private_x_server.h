// An X server of one test's own (Xvfb on a free display number), for what a shared display
// cannot show: keys held before a program starts, a server that goes away or stops reading. Tests skip when Xvfb
// is not installed.
//
//   plat::test::PrivateXServer server;
//   if (!server.running()) GTEST_SKIP() << server.why();
//   auto backend = plat::x11::make_x11_backend(server.display().c_str());
//   server.stop();  // the server goes away under the backend
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace plat::test {

class PrivateXServer {
 public:
  // The screen's size and depth as Xvfb takes them ("800x600x24").
  explicit PrivateXServer(const std::string& screen = "800x600x24") {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
      why_ = "Xvfb is not installed";
      return;
    }
    // A number no other server of this machine uses: its socket and its lock are both free.
    for (int attempt = 0; attempt < 50 && pid_ <= 0; ++attempt) {
      const int number = 300 + static_cast<int>((getpid() * 7 + attempt * 13) % 600);
      if (exists("/tmp/.X11-unix/X" + std::to_string(number)) || exists("/tmp/.X" + std::to_string(number) + "-lock"))
        continue;
      display_ = ":" + std::to_string(number);
      std::vector<std::string> args = {xvfb, display_, "-screen", "0", screen, "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
      pid_t pid = 0;
      const int spawned = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (spawned != 0) break;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      for (int i = 0; i < 200 && !exists(socket); ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
          pid = -1;  // the number was taken meanwhile: another one
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      // The socket can be another program's server that took the number first, while ours is
      // still on its way to finding the lock taken: the lock names the server that holds it.
      if (pid > 0 && exists(socket) && lock_holder(number) == pid) pid_ = pid;
      else if (pid > 0) stop_process(pid);
    }
    if (pid_ <= 0) why_ = "no Xvfb could be started";
  }
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }
  // The server stops reading its clients, as a hung or stopped one does, and goes on again.
  void pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }
  void resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  // Ends the server at once, as a crash or a lost session would.
  void stop() {
    if (pid_ > 0) stop_process(pid_);
    pid_ = -1;
  }

 private:
  static bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }
  // The server's lock holds its process id as text; 0 when it cannot be read.
  static pid_t lock_holder(int number) {
    FILE* lock = std::fopen(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), "r");
    if (!lock) return 0;
    long pid = 0;
    if (std::fscanf(lock, "%ld", &pid) != 1) pid = 0;
    std::fclose(lock);
    return static_cast<pid_t>(pid);
  }
  static std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return {};
  }
  static void stop_process(pid_t pid) {
    ::kill(pid, SIGCONT);  // a paused server ends too
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }

  std::string display_;
  std::string why_;
  pid_t pid_ = -1;
};

}  // namespace plat::test
