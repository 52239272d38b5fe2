/*
 * Checks that the file exists, starts the desktop's opener on it and turns the outcome into one of
 * three result codes. Calls go through a replaceable function pointer, which starts out as
 * desktop_open.
 */
#include "app/files/system_open.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int32_t kOpened = 42;
constexpr int32_t kFileNotFound = 2;
constexpr int32_t kNoAssociation = 31;

// The desktop's opener hands the file to its application and ends; the application runs on.
int32_t desktop_open(const char* path) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return kFileNotFound;
  pid_t child = 0;
  char opener[] = "xdg-open";
  char* argv[] = {opener, const_cast<char*>(path), nullptr};
  if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) return kNoAssociation;
  int status = 0;
  // Waiting collects the ended child, which would otherwise stay a zombie, and gives the exit
  // status that tells success from failure.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return kNoAssociation;
  return kOpened;
}

}  // namespace

DefaultApplicationOpener& default_application_opener() {
  static DefaultApplicationOpener opener = desktop_open;
  return opener;
}

int32_t open_with_default_application(const char* path) { return default_application_opener()(path); }
