// The byte stream through which code that does not own a native file reads it. The slot order
// of the virtual operations is fixed: the library and the thumbnail handler call through it.
#pragma once

#include <cstdint>

class IDataStream {
 public:
  virtual ~IDataStream() = default;                        // 1
  virtual void Read(void* buffer, int32_t count) = 0;       // 2
  virtual void Write(const void* buffer, int32_t count) = 0;  // 3
  // origin 0 from the start, 1 from the current position, 2 from the end.
  virtual void Seek(int64_t offset, int32_t origin) = 0;   // 4
  virtual int64_t Tell() = 0;                              // 5: -1 once the stream has failed
  virtual bool Failed() = 0;                               // 6
  virtual void Clear() = 0;                                // 7
  virtual void Release() = 0;                              // 8: ends the use of the stream
};
