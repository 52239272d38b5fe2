// TQZVolumeIterator: the mounted volumes that can hold files (pseudo file systems left out),
// in the order the system lists its mounts.
#pragma once

#include <vector>

#include "QZVolumeInfo.h"

class TQZVolumeIterator {
 public:
  static TQZVolumeIterator* Create();
  virtual ~TQZVolumeIterator() = default;
  void Dispose() { delete this; }

  virtual bool First(TQZVolumeInfo* info);
  // True while the entry last given is valid.
  virtual bool More() const { return fValid; }
  virtual bool Next(TQZVolumeInfo* info);

  // Reads a mount table in the /proc/mounts form (tests give their own).
  static TQZVolumeIterator* CreateFromTable(const char* path);

 private:
  TQZVolumeIterator() = default;
  std::vector<TQZVolumeInfo> fVolumes;
  size_t fIndex = 0;
  bool fValid = false;
};
