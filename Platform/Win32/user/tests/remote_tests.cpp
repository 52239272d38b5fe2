// Another process's main window, found, read and sent files through the instance broker. The
// other process is this test program again, running the helper below.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "broker.h"
#include "user_fixture.h"
#include "win32_kernel.h"

using namespace user_test;

namespace {

constexpr const char* kHelperFd = "BRISAL_USER_HELPER_FD";
constexpr const char* kHelperSession = "BRISAL_USER_HELPER_SESSION";

void write_line(int fd, const std::string& s) {
  std::string line = s + "\n";
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
}

// Reads one line, waiting at most 20 s of real time for the other process.
std::string read_line(int fd) {
  std::string out;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) return out + "<timeout>";
    char c;
    if (::read(fd, &c, 1) != 1) return out + "<eof>";
    if (c == '\n') return out;
    out += c;
  }
}

class RemoteHelper : public UserTest {};

TEST_F(RemoteHelper, PublishesAMainWindowAndReportsWhatReachesIt) {
  const char* fd_text = std::getenv(kHelperFd);
  const char* session = std::getenv(kHelperSession);
  if (!fd_text || !session) GTEST_SKIP() << "runs only as the other process of RemoteTest";
  int fd = std::atoi(fd_text);
  plat::broker::set_session(session);
  HWND h = CreateWindowExA(0, recording_class(), "Brisal 11 - one.rif", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOWMINIMIZED);
  std::string dropped;
  recorder().handlers[WM_DROPFILES] = [&dropped](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
    char name[260];
    UINT n = DragQueryFileA(reinterpret_cast<HDROP>(w), 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      DragQueryFileA(reinterpret_cast<HDROP>(w), i, name, sizeof(name));
      dropped += std::string(i ? "|" : "") + name;
    }
    DragFinish(reinterpret_cast<HDROP>(w));
    return 0;
  };
  write_line(fd, "ready");
  bool reported_drop = false;
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
    if (!dropped.empty() && !reported_drop) {
      write_line(fd, "drop:" + dropped);
      reported_drop = true;
    }
    if (reported_drop && !IsIconic(h)) {
      write_line(fd, "front");
      break;
    }
  }
}

TEST_F(UserTest, AnotherProcessWindowIsFoundReadAndSentFiles) {
  std::string session = "user-remote-" + std::to_string(GetCurrentProcessId());
  plat::broker::set_session(session);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string fd_text = std::to_string(fds[1]);
  std::string exe(4096, '\0');
  exe.resize(static_cast<size_t>(::readlink("/proc/self/exe", exe.data(), exe.size())));
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv(kHelperFd, fd_text.c_str(), 1);
    ::setenv(kHelperSession, session.c_str(), 1);
    ::execl(exe.c_str(), exe.c_str(), "--gtest_filter=RemoteHelper.*", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  ASSERT_EQ(read_line(fds[0]), "ready");
  HWND remote = FindWindowExA(nullptr, nullptr, recording_class(), nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(IsWindow(remote));
  char title[1024];
  EXPECT_EQ(GetWindowTextA(remote, title, sizeof(title)), 19);
  EXPECT_EQ(std::strncmp(title, "Brisal 11", 9), 0);
  EXPECT_EQ(FindWindowExA(nullptr, remote, recording_class(), nullptr), nullptr);
  // The drop list as a second start builds it: one ANSI name behind a 20-byte header.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 280);
  auto* p = static_cast<uint8_t*>(GlobalLock(drop));
  DWORD offset = 20;
  std::memcpy(p, &offset, 4);
  std::strcpy(reinterpret_cast<char*>(p + 20), "/tmp/two.rif");
  GlobalUnlock(drop);
  EXPECT_NE(SendMessageA(remote, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
  EXPECT_EQ(read_line(fds[0]), "drop:/tmp/two.rif");
  EXPECT_TRUE(SetForegroundWindow(remote));
  EXPECT_EQ(read_line(fds[0]), "front");
  GlobalFree(drop);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(fds[0]);
}

// The broker's sockets of this program live in a runtime folder of its own, which goes when the
// program ends: runs leave nothing in the user's shared broker folder.
TEST_F(UserTest, BrokerFolderBelongsToThisRun) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  EXPECT_NE(std::string(runtime).find("/brisal-user-tests-"), std::string::npos);
  std::string folder = plat::broker::folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.rfind(std::string(runtime) + "/", 0), 0u) << folder;
}

}  // namespace
