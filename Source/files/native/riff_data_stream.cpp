/*
 * Passes each call on to the standard stream, whose own state flags are the only record of failure
 * and end of file.
 */
#include "files/native/riff_data_stream.h"

void CRiffDataStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return;
  stream_->read(static_cast<char*>(buffer), count);
}

void CRiffDataStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return;
  stream_->write(static_cast<const char*>(buffer), count);
}

void CRiffDataStream::Seek(int64_t offset, int32_t origin) {
  if (Failed()) {
    // A failed stream is made usable again but not moved; the next Seek moves it.
    stream_->clear();
    return;
  }
  // Any origin other than 0 or 1 counts from the end.
  const std::ios::seekdir dir = origin == 0 ? std::ios::beg : origin == 1 ? std::ios::cur : std::ios::end;
  stream_->seekg(offset, dir);
  if (!stream_->fail()) stream_->clear();
}

int64_t CRiffDataStream::Tell() {
  if (Failed()) return -1;
  return static_cast<int64_t>(stream_->tellg());
}

bool CRiffDataStream::Failed() { return stream_->fail(); }

void CRiffDataStream::Clear() { stream_->clear(); }

// The adapter must come from new, and nothing may touch it after this call.
void CRiffDataStream::Release() { delete this; }
