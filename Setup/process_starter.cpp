#include "process_starter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "utl_path.h"
#include "QZCharset.h"

int start_process(const ProcessStart& start) {
  if (start.program.empty()) return ENOENT;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(start.program.c_str()));
  for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child reports a failed chdir or exec through a close-on-exec pipe; a clean close means
  // the program runs.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  // A double fork, so that the started program is nobody's zombie and is not waited for.
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    ::close(report[0]);
    if (::fork() != 0) ::_exit(0);
    int error = 0;
    if (!start.folder.empty() && ::chdir(start.folder.c_str()) != 0) error = errno;
    if (error == 0) {
      ::execvp(start.program.c_str(), argv.data());
      error = errno;
    }
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  int error = 0;
  const ssize_t n = ::read(report[0], &error, sizeof error);
  ::close(report[0]);
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

ProcessCalls& process_calls() {
  static ProcessCalls calls{start_process};
  return calls;
}

int CUtlPath::Execute(const std::vector<std::wstring>& arguments) const {
  ProcessStart start;
  start.program = w_to_utf8(GetPath());
  for (const std::wstring& a : arguments) start.arguments.push_back(w_to_utf8(a));
  start.folder = w_to_utf8(GetFolder());
  return process_calls().start(start);
}
