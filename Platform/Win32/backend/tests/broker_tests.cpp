#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "broker.h"
#include "scratch_root.h"

namespace plat::broker {
namespace {

// A second process of the session: publishes one window and reports every request it receives
// on a pipe, one line each, until its parent closes the control pipe.
class Peer {
 public:
  Peer(const std::string& session, uint64_t id, const std::string& cls, const std::string& title) {
    int ready[2], control[2], results[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(control), 0);
    EXPECT_EQ(pipe(results), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(control[1]);
      close(results[0]);
      int out = results[1];
      set_session(session);
      set_receiver(Receiver{
          [out](uint64_t id, const std::vector<std::wstring>& paths) {
            std::string line = "drop " + std::to_string(id);
            for (const auto& p : paths) line += " [" + std::string(p.begin(), p.end()) + "]";
            line += "\n";
            (void)!write(out, line.data(), line.size());
          },
          [out](uint64_t id) {
            std::string line = "front " + std::to_string(id) + "\n";
            (void)!write(out, line.data(), line.size());
          }});
      publish(id, cls, title);
      (void)!write(ready[1], "r", 1);
      char c;
      while (read(control[0], &c, 1) > 0) {
      }
      shutdown();
      _exit(0);
    }
    close(ready[1]);
    close(control[0]);
    close(results[1]);
    control_ = control[1];
    results_ = results[0];
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
  }
  ~Peer() {
    if (pid_ > 0) {
      close(control_);
      waitpid(pid_, nullptr, 0);
    }
    close(results_);
  }
  int pid() const { return pid_; }
  std::string next_line() {
    std::string line;
    char c;
    while (read(results_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void crash() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(control_);
    pid_ = -1;
  }

 private:
  int pid_ = -1;
  int control_ = -1;
  int results_ = -1;
};

// Each test has its own runtime folder, so tests running side by side never meet.
class Broker : public ::testing::Test {
 protected:
  Broker() {
    runtime_ = testkit::make_unique_folder("brisal-broker-test-");
    const char* old = getenv("XDG_RUNTIME_DIR");
    if (old) old_runtime_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    // The runtime folder is the test's own already: a short name keeps the socket's path within
    // the length a socket address holds, however deep the temporary directory lies.
    session_ = "test-" + std::to_string(getpid());
    set_session(session_);
  }
  ~Broker() override {
    shutdown();
    if (old_runtime_.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(runtime_, ec);
  }
  std::string runtime_, old_runtime_;
  std::string session_;
};

TEST_F(Broker, FindsForwardsAndBringsToFront) {
  Peer peer(session_, 42, "BrisalMainWindow", "Untitled-1");
  publish(1, "BrisalMainWindow", "mine");  // our own windows are not "other processes"
  auto found = find("brisalmainwindow", nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].pid, peer.pid());
  EXPECT_EQ(found[0].id, 42u);
  EXPECT_EQ(found[0].title, "Untitled-1");
  std::string title = "Untitled-1", other = "untitled-1";
  EXPECT_EQ(find("BRISALMAINWINDOW", &title).size(), 1u);
  EXPECT_TRUE(find("BrisalMainWindow", &other).empty());  // titles match exactly
  EXPECT_TRUE(find("Other", nullptr).empty());

  EXPECT_TRUE(send_drop_files(found[0], {L"/tmp/a b.rif", L"/tmp/c.rif"}));
  EXPECT_EQ(peer.next_line(), "drop 42 [/tmp/a b.rif] [/tmp/c.rif]");
  EXPECT_TRUE(bring_to_front(found[0]));
  EXPECT_EQ(peer.next_line(), "front 42");

  RemoteWindow gone = found[0];
  gone.id = 43;
  EXPECT_FALSE(send_drop_files(gone, {L"/tmp/a.rif"}));
  EXPECT_FALSE(bring_to_front(gone));
}

TEST_F(Broker, NonAsciiPathsSurviveTheTrip) {
  Peer peer(session_, 5, "BrisalMainWindow", "t");
  auto found = find("BrisalMainWindow", nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(send_drop_files(found[0], {L"/tmp/\u00e9t\u00e9.rif"}));
  // The peer writes each wide character as one byte: what arrives is the decoded text.
  EXPECT_EQ(peer.next_line(), std::string("drop 5 [/tmp/") + char(0xE9) + "t" + char(0xE9) + ".rif]");
}

TEST_F(Broker, SessionsDoNotSeeEachOther) {
  Peer peer(session_ + "-elsewhere", 1, "BrisalMainWindow", "t");
  EXPECT_TRUE(find("BrisalMainWindow", nullptr).empty());
}

TEST_F(Broker, DeadProcessIsCleanedUpAndAnotherServes) {
  Peer first(session_, 1, "BrisalMainWindow", "first");
  ASSERT_EQ(find("BrisalMainWindow", nullptr).size(), 1u);
  std::string stale = folder() + "/" + std::to_string(first.pid()) + ".sock";
  first.crash();
  struct stat st {};
  ASSERT_EQ(lstat(stale.c_str(), &st), 0);  // a crash leaves its socket behind
  auto none = find("BrisalMainWindow", nullptr);
  EXPECT_TRUE(none.empty());
  EXPECT_NE(lstat(stale.c_str(), &st), 0);
  RemoteWindow dead{1, first.pid(), "BrisalMainWindow", "first"};
  EXPECT_FALSE(bring_to_front(dead));

  Peer second(session_, 2, "BrisalMainWindow", "second");
  auto found = find("BrisalMainWindow", nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].title, "second");
  EXPECT_TRUE(bring_to_front(found[0]));
  EXPECT_EQ(second.next_line(), "front 2");
}

TEST_F(Broker, FolderAndSocketArePrivate) {
  publish(1, "BrisalMainWindow", "t");
  std::string dir = folder();
  ASSERT_FALSE(dir.empty());
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat((dir + "/" + std::to_string(getpid()) + ".sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, getuid());
}

// A runtime folder deeper than a socket address holds: the processes of the session still find
// and reach each other, through sockets that lie in the session's private folder.
TEST_F(Broker, ADeepRuntimeFolderStillFindsAndReachesThePeer) {
  const std::string deep = runtime_ + "/" + std::string(120, 'd');
  ASSERT_TRUE(std::filesystem::create_directory(deep));
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  Peer peer(session_, 7, "BrisalMainWindow", "deep");
  auto found = find("BrisalMainWindow", nullptr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].pid, peer.pid());
  EXPECT_TRUE(send_drop_files(found[0], {L"/tmp/a.rif"}));
  EXPECT_EQ(peer.next_line(), "drop 7 [/tmp/a.rif]");

  publish(1, "BrisalMainWindow", "mine");
  const std::string mine = folder() + "/" + std::to_string(getpid()) + ".sock";
  EXPECT_EQ(mine.rfind(deep, 0), 0u);
  EXPECT_GE(mine.size(), sizeof(sockaddr_un{}.sun_path));
  struct stat st {};
  ASSERT_EQ(lstat(mine.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Another user who gets at the socket (here by opening the folders up) is still refused by the
// peer check, and a folder others may enter is not used at all.
TEST_F(Broker, OtherUsersAreRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  publish(1, "BrisalMainWindow", "t");
  std::string dir = folder();
  std::string root = dir.substr(0, dir.rfind('/'));
  const std::string name = std::to_string(getpid()) + ".sock";
  std::string sock = dir + "/" + name;
  ASSERT_EQ(chmod(runtime_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
  ASSERT_EQ(chmod(sock.c_str(), 0666), 0);
  EXPECT_TRUE(folder().empty());

  pid_t child = fork();
  if (child == 0) {
    // The socket is named from its folder, so that a deep temporary directory still fits an
    // address.
    if (chdir(dir.c_str()) != 0) _exit(4);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", name.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    uint32_t len = 1;
    uint8_t op = 1;  // list
    // The server may hang up before the request is even written: that is a refusal too.
    if (send(fd, &len, 4, MSG_NOSIGNAL) != 4 || send(fd, &op, 1, MSG_NOSIGNAL) != 1) _exit(0);
    char reply[8];
    ssize_t n = read(fd, reply, sizeof reply);
    _exit(n <= 0 ? 0 : 10 + static_cast<int>(n));  // closed (or reset) without an answer
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(sock.c_str(), 0600);
  chmod(dir.c_str(), 0700);
  chmod(root.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no user switch, 3: no connection, 4: no folder, 1x: answered";
}

}  // namespace
}  // namespace plat::broker
