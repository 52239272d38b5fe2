#include "x11/desktop_handoff.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "win32_strings.h"

namespace plat::x11 {

namespace {
// A leading '-' would make the tool read a file name as an option.
std::string as_argument(const std::string& path) {
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}
}  // namespace

std::optional<std::vector<std::string>> open_command(const std::wstring& target, const std::wstring& verb) {
  // The desktop opens things; printing or editing through it has no portable form.
  if (!verb.empty() && !iequals(verb, L"open") && !iequals(verb, L"explore")) return std::nullopt;
  if (target.empty()) return std::nullopt;
  return std::vector<std::string>{"xdg-open", as_argument(to_utf8(target))};
}

std::vector<std::string> mail_command(const std::vector<std::wstring>& attachments,
                                      const std::wstring& subject) {
  std::vector<std::string> args{"xdg-email"};
  if (!subject.empty()) {
    args.push_back("--subject");
    args.push_back(to_utf8(subject));
  }
  for (const std::wstring& a : attachments) {
    args.push_back("--attach");
    args.push_back(as_argument(to_utf8(a)));
  }
  return args;
}

bool run_detached(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // The intermediate child exits at once; the program's parent becomes init.
    pid_t grandchild = fork();
    if (grandchild < 0) {
      int err = errno;
      (void)!write(fds[1], &err, sizeof err);
      _exit(127);
    }
    if (grandchild > 0) _exit(0);
    setsid();
    execvp(argv[0], argv.data());
    int err = errno;
    (void)!write(fds[1], &err, sizeof err);
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when exec succeeded.
  int err = 0;
  ssize_t n;
  while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  return n == 0;
}

}  // namespace plat::x11
