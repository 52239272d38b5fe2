// A native file on disk as the byte stream the thumbnail reader walks. It is opened for reading
// only and shared with every other reader and writer, because the file browser keeps it open for
// as long as it shows the file while the painting program may be saving it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "IDataStream.h"

class RIFF_FileDataStream : public IDataStream {
 public:
  RIFF_FileDataStream() = default;
  RIFF_FileDataStream(const RIFF_FileDataStream&) = delete;
  RIFF_FileDataStream& operator=(const RIFF_FileDataStream&) = delete;
  ~RIFF_FileDataStream() override;

  // A short read sets the failure state; the bytes that were read stay in the buffer.
  void Read(void* buffer, int32_t count) override;
  // The stream is read-only: writing does nothing.
  void Write(const void* buffer, int32_t count) override;
  // A stream that has failed is not moved, only cleared.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t Tell() override;
  bool Failed() override;
  void Clear() override;
  // Closes the file; the failure state is set when closing fails.
  void Release() override;

  void open(const wchar_t* path);
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = true;  // constructed closed: nothing can be read until open succeeds
};
