/*
 * Collects a stream's bytes in a 64 KiB buffer and writes them to a partial file, which takes the
 * real name only once its bytes are on the disk. SyncedOutputFile is the stream and SyncedFileBuf
 * its buffer; a write, seek, flush or close error stays in failed_, and later output is refused.
 * commit() runs write_out(), then the rename, then a flush of the folder.
 */
#include "app/files/synced_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/files/file_system_calls.h"

namespace {
constexpr size_t kBufferBytes = 1 << 16;
}

SyncedFileBuf::SyncedFileBuf(int fd) : fd_(fd), buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

SyncedFileBuf::~SyncedFileBuf() { close(); }

// write() may take only part of the bytes or be interrupted by a signal, so the loop goes on from
// where it stopped: when 60 of 100 bytes are taken, the other 40 are tried next. A return of 0
// counts as a failure, or the loop might never end. After a failure the buffer is emptied all the
// same; the position is then no longer exact, but seekoff() refuses to report it.
bool SyncedFileBuf::flush_buffer() {
  const char* p = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (left > 0 && !failed_) {
    const ssize_t n = file_system_calls().write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  buffer_position_ += pptr() - pbase();
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !failed_;
}

SyncedFileBuf::int_type SyncedFileBuf::overflow(int_type c) {
  if (failed_ || !flush_buffer()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize SyncedFileBuf::xsputn(const char* data, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    if (failed_) return done;
    const std::streamsize room = epptr() - pptr();
    if (room == 0) {
      if (!flush_buffer()) return done;
      continue;
    }
    const std::streamsize n = std::min(room, count - done);
    std::memcpy(pptr(), data + done, static_cast<size_t>(n));
    pbump(static_cast<int>(n));
    done += n;
  }
  return done;
}

int SyncedFileBuf::sync() { return (!failed_ && flush_buffer()) ? 0 : -1; }

// tellp() arrives as offset 0 from the current place and is answered without writing: 65536 bytes
// flushed and 100 waiting give 65636. Other seeks flush first, because the waiting bytes belong at
// the old position and SEEK_CUR and SEEK_END count from what the system has received.
SyncedFileBuf::pos_type SyncedFileBuf::seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode which) {
  if (failed_ || !(which & std::ios::out)) return pos_type(off_type(-1));
  const int64_t here = buffer_position_ + (pptr() - pbase());
  if (dir == std::ios::cur && offset == 0) return pos_type(here);
  if (!flush_buffer()) return pos_type(off_type(-1));
  const int whence = dir == std::ios::beg ? SEEK_SET : dir == std::ios::cur ? SEEK_CUR : SEEK_END;
  const off_t at = file_system_calls().lseek(fd_, static_cast<off_t>(offset), whence);
  if (at < 0) {
    failed_ = true;
    return pos_type(off_type(-1));
  }
  buffer_position_ = at;
  return pos_type(at);
}

SyncedFileBuf::pos_type SyncedFileBuf::seekpos(pos_type position, std::ios::openmode which) {
  return seekoff(off_type(position), std::ios::beg, which);
}

bool SyncedFileBuf::write_through() {
  if (failed_ || !flush_buffer()) return false;
  if (file_system_calls().fsync(fd_) != 0) failed_ = true;
  return !failed_;
}

bool SyncedFileBuf::close() {
  if (fd_ < 0) return true;
  const bool flushed = !failed_ && flush_buffer();
  const bool closed = file_system_calls().close(fd_) == 0;
  fd_ = -1;
  if (!flushed || !closed) failed_ = true;
  return flushed && closed;
}

// The stream base is built before buf_ exists, so it starts with a null buffer, which sets badbit;
// rdbuf() attaches the real one and clears that state.
SyncedOutputFile::SyncedOutputFile(int fd, std::string path) : std::ostream(nullptr), buf_(fd), path_(std::move(path)) {
  rdbuf(&buf_);
}

SyncedOutputFile* SyncedOutputFile::create(const std::string& path) {
  const std::string partial = partial_path_of(path);
  const int fd = file_system_calls().open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return new SyncedOutputFile(fd, path);
}

bool SyncedOutputFile::write_out() {
  if (written_out_) return !fail();
  written_out_ = true;
  bool ok = !fail() && buf_.write_through();
  // close() stands first in the expression so that the descriptor is released even when the flush
  // failed.
  ok = buf_.close() && ok;
  if (!ok) setstate(std::ios::badbit);
  return ok;
}

bool SyncedOutputFile::commit() {
  if (done_) return !fail();
  done_ = true;
  const std::string partial = partial_path_of(path_);
  bool ok = write_out();
  if (ok) ok = file_system_calls().rename(partial.c_str(), path_.c_str()) == 0;
  if (ok) sync_folder_of(path_);
  if (!ok) {
    setstate(std::ios::badbit);
    file_system_calls().unlink(partial.c_str());
  }
  return ok;
}

SyncedOutputFile::~SyncedOutputFile() {
  if (done_) return;
  // Dropped without a commit: the partial file is not the file's content.
  buf_.close();
  file_system_calls().unlink(partial_path_of(path_).c_str());
}

namespace {

bool sync_opened(const std::string& path, int flags) {
  const int fd = file_system_calls().open(path.c_str(), flags | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = file_system_calls().fsync(fd) == 0;
  file_system_calls().close(fd);
  return ok;
}

}  // namespace

bool sync_folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b" gives "a", "/b" gives "/", and a bare "b" gives the current folder.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return sync_opened(folder, O_RDONLY | O_DIRECTORY);
}

bool sync_file_to_disk(const std::string& path) { return sync_opened(path, O_RDONLY); }
