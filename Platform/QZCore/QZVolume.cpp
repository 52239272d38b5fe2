#include "QZVolume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "QZErrors.h"

TQZVolume* TQZVolume::Create(const TQZStringUTF8& name) {
  struct stat st;
  if (name.Empty() || stat(name.StrGet(), &st) != 0) return nullptr;
  return new (std::nothrow) TQZVolume(name);
}

bool TQZVolume::IsLocked() const {
  struct statvfs vs;
  if (statvfs(fName.StrGet(), &vs) != 0) return true;
  // A volume is locked when its file system is mounted read-only; whether the user may write
  // into the volume's root folder says nothing about the folders below it.
  return (vs.f_flag & ST_RDONLY) != 0;
}

int32_t TQZVolume::GetSpace(uint64_t* writable, uint64_t* free) const {
  struct statvfs vs;
  if (statvfs(fName.StrGet(), &vs) != 0) return qz::error_from_errno(errno);
  uint64_t avail = static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
  if (writable) *writable = IsLocked() ? 0 : avail;
  if (free) *free = static_cast<uint64_t>(vs.f_bfree) * vs.f_frsize;
  return kQZNoErr;
}
