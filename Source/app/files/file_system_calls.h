// The system calls behind files the program writes durably, gathered in one table so that tests
// can make any of them fail (a full disk, a refused folder, a rename that does not happen).
// Production code never changes the table; its defaults are the real calls.
#pragma once

#include <sys/statvfs.h>
#include <sys/types.h>

struct FileSystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*statvfs)(const char* path, struct statvfs* out);
  int (*mkdir)(const char* path, mode_t mode);
};

FileSystemCalls& file_system_calls();
const FileSystemCalls& default_file_system_calls();
