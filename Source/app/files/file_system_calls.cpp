/*
 * Keeps two tables, each built on first use: a constant one of real calls and a changeable copy of
 * it.
 */
#include "app/files/file_system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's open is variadic, so its address does not fit the table's three-argument pointer.
int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int statvfs_of(const char* path, struct statvfs* out) { return ::statvfs(path, out); }

}  // namespace

const FileSystemCalls& default_file_system_calls() {
  static const FileSystemCalls calls{open_file, ::write, ::lseek,  ::fsync,    ::close,
                                     ::rename,  ::link,  ::unlink, statvfs_of, ::mkdir};
  return calls;
}

FileSystemCalls& file_system_calls() {
  static FileSystemCalls calls = default_file_system_calls();
  return calls;
}
