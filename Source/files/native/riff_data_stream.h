// The program's IDataStream over a standard stream it already has open, and the string buffer
// whose written bytes can be taken out directly.
#pragma once

#include <iostream>
#include <sstream>

#include "IDataStream.h"

class CRiffDataStream final : public IDataStream {
 public:
  explicit CRiffDataStream(std::iostream* stream) : stream_(stream) {}
  void Read(void* buffer, int32_t count) override;
  void Write(const void* buffer, int32_t count) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t Tell() override;
  bool Failed() override;
  void Clear() override;
  // Deletes the adapter; the stream stays open and belongs to its owner.
  void Release() override;

 private:
  std::iostream* stream_;
};

// A string buffer whose put area (pbase() to pptr()) holds the bytes written so far.
class mystringbuf : public std::stringbuf {
 public:
  using std::stringbuf::pbase;
  using std::stringbuf::pptr;
};
