// Files written so that a failure never leaves a half-written file under the file's own name:
// the bytes go to "<path>.part", and commit() writes them out, flushes them to the disk and only
// then renames the file over path (which a rename replaces in one step). A file dropped without
// a commit, or whose commit failed, is removed. Writers check the stream's state as usual; a
// failed write, flush or rename leaves it failed.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class SyncedFileBuf : public std::streambuf {
 public:
  explicit SyncedFileBuf(int fd);
  ~SyncedFileBuf() override;
  // Writes out the buffer and flushes the file to the disk; false on any failure.
  bool write_through();
  // Closes the file; false when closing reported an error.
  bool close();
  bool failed() const { return failed_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode which) override;
  pos_type seekpos(pos_type position, std::ios::openmode which) override;

 private:
  bool flush_buffer();
  int fd_;
  std::vector<char> buffer_;
  int64_t buffer_position_ = 0;  // the file position of the buffer's first byte
  bool failed_ = false;
};

class SyncedOutputFile : public std::ostream {
 public:
  // Opens "<path>.part" for writing, empty; null when it cannot be opened.
  static SyncedOutputFile* create(const std::string& path);
  ~SyncedOutputFile() override;
  // Flushes to the disk, closes and renames over the file's own name; false (and the stream
  // failed, the partial file gone) on any failure. Nothing more can be written afterwards.
  bool commit();
  // The first half of commit(): flushes to the disk and closes, leaving the file under its
  // partial name, so that a set of files can all be written out before any of them replaces an
  // earlier one. false (and the stream failed) on any failure; commit() then only renames.
  bool write_out();
  const std::string& path() const { return path_; }
  static std::string partial_path_of(const std::string& path) { return path + ".part"; }

 private:
  SyncedOutputFile(int fd, std::string path);
  SyncedFileBuf buf_;
  std::string path_;
  bool done_ = false;
  bool written_out_ = false;
};

// Flushes the folder holding the path to the disk (after a rename in it); false on failure.
bool sync_folder_of(const std::string& path);
// Flushes what the system holds of the file, written through any stream, to the disk; false on
// failure.
bool sync_file_to_disk(const std::string& path);
