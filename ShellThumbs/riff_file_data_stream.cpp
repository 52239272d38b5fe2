/*
 * Wraps a C file opened for reading as a stream whose errors are kept in a state instead of being
 * returned. open, Read, Seek and Release set that state, and a caller may do several steps before
 * asking Failed. Clear resets it so that the stream can be used again.
 */
#include "riff_file_data_stream.h"

#include <string>

#include "win32_strings.h"

RIFF_FileDataStream::~RIFF_FileDataStream() {
  if (file_) std::fclose(file_);
}

void RIFF_FileDataStream::open(const wchar_t* path) {
  if (file_) Release();
  // Assumed failed until the file is open, so a null path leaves the stream in that state.
  failed_ = true;
  if (!path) return;
  // Binary read mode, no lock taken: others may read and write the file meanwhile.
  file_ = std::fopen(plat::to_utf8(path).c_str(), "rb");
  failed_ = file_ == nullptr;
}

void RIFF_FileDataStream::Read(void* buffer, int32_t count) {
  if (!file_ || count < 0) {
    failed_ = true;
    return;
  }
  if (count == 0) return;
  if (std::fread(buffer, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)) failed_ = true;
}

void RIFF_FileDataStream::Write(const void*, int32_t) {}

void RIFF_FileDataStream::Seek(int64_t offset, int32_t origin) {
  // On a failed but open stream this call only drops the flag; a further Seek is needed to move,
  // unless Clear is called first.
  if (failed_ || !file_) {
    failed_ = file_ == nullptr;
    return;
  }
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) failed_ = true;
}

int64_t RIFF_FileDataStream::Tell() {
  if (failed_ || !file_) return -1;
  return static_cast<int64_t>(ftello(file_));
}

bool RIFF_FileDataStream::Failed() { return failed_ || !file_ || std::ferror(file_) != 0; }

void RIFF_FileDataStream::Clear() {
  if (file_) std::clearerr(file_);
  failed_ = false;
}

void RIFF_FileDataStream::Release() {
  if (!file_) return;
  if (std::fclose(file_) != 0) failed_ = true;
  // Dropped even when closing failed, since the FILE may not be used after fclose.
  file_ = nullptr;
}
