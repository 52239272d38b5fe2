// TQZVolume: the file system that holds a given path.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

class TQZVolume {
 public:
  // A volume object for the file system of the path (null when the path does not exist).
  static TQZVolume* Create(const TQZStringUTF8& name);
  virtual ~TQZVolume() = default;
  void Dispose() { delete this; }

  // writable: bytes this process may still write (0 when the volume is read-only or closed
  // to us); free: free bytes of the volume. 0 on success.
  virtual int32_t GetSpace(uint64_t* writable, uint64_t* free) const;
  virtual bool IsLocked() const;
  const TQZStringUTF8& Name() const { return fName; }

 private:
  explicit TQZVolume(TQZStringUTF8 name) : fName(std::move(name)) {}
  TQZStringUTF8 fName;
};
