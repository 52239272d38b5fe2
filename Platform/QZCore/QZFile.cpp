#include "QZFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "QZErrors.h"

const char TQZFile::fgSeparator = '/';

namespace {

// Type and creator live in an extended attribute as two big-endian words.
constexpr const char* kInfoAttribute = "user.brisal.finfo";

std::string strip_trailing_separators(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

int32_t remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return qz::error_from_errno(errno);
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 ? kQZNoErr : qz::error_from_errno(errno);
  DIR* d = opendir(path.c_str());
  if (!d) return qz::error_from_errno(errno);
  int32_t result = kQZNoErr;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    int32_t r = remove_tree(path + "/" + e->d_name);
    if (r != kQZNoErr && result == kQZNoErr) result = r;
  }
  closedir(d);
  if (result != kQZNoErr) return result;
  return rmdir(path.c_str()) == 0 ? kQZNoErr : qz::error_from_errno(errno);
}

int32_t copy_file(const std::string& from, const std::string& to, mode_t mode) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return qz::error_from_errno(errno);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (out < 0) {
    int e = errno;
    close(in);
    return qz::error_from_errno(e);
  }
  int32_t result = kQZNoErr;
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result = qz::error_from_errno(errno);
      break;
    }
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(out, buf + off, static_cast<size_t>(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        result = qz::error_from_errno(errno);
        break;
      }
      off += w;
    }
    if (result != kQZNoErr) break;
  }
  char info[8];
  ssize_t il = fgetxattr(in, kInfoAttribute, info, sizeof info);
  if (il == 8) fsetxattr(out, kInfoAttribute, info, 8, 0);
  close(in);
  if (close(out) != 0 && result == kQZNoErr) result = qz::error_from_errno(errno);
  if (result != kQZNoErr) unlink(to.c_str());
  return result;
}

int32_t copy_tree(const std::string& from, const std::string& to) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return qz::error_from_errno(errno);
  if (!S_ISDIR(st.st_mode)) return copy_file(from, to, st.st_mode);
  if (mkdir(to.c_str(), st.st_mode & 0777) != 0) return qz::error_from_errno(errno);
  DIR* d = opendir(from.c_str());
  if (!d) return qz::error_from_errno(errno);
  int32_t result = kQZNoErr;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    result = copy_tree(from + "/" + e->d_name, to + "/" + e->d_name);
    if (result != kQZNoErr) break;
  }
  closedir(d);
  return result;
}

}  // namespace

namespace qz {

int32_t error_from_errno(int e) {
  switch (e) {
    case 0: return kQZNoErr;
    case ENOENT: case ENOTDIR: return kQZErrNotFound;
    case EEXIST: return kQZErrExists;
    case EACCES: case EPERM: case EROFS: return kQZErrAccess;
    case EBADF: return kQZErrNotOpen;
    case EINVAL: case ENAMETOOLONG: return kQZErrParam;
    case ENOSPC: case EDQUOT: return kQZErrDiskFull;
    case ENOTEMPTY: return kQZErrNotEmpty;
    case EISDIR: return kQZErrIsFolder;
    default: return kQZErrGeneric;
  }
}

}  // namespace qz

int32_t TQZFile::Create(TQZFile** out, int32_t reserved1, int32_t reserved2) {
  if (!out || reserved1 != 0 || reserved2 != 0) return kQZErrParam;
  *out = new (std::nothrow) TQZFile();
  return *out ? kQZNoErr : kQZErrGeneric;
}

TQZFile* TQZFile::Create(const TQZStringUTF8& path) {
  TQZFile* f = new (std::nothrow) TQZFile();
  if (f) f->SetPath(path);
  return f;
}

TQZFile::~TQZFile() { Close(); }

int32_t TQZFile::GetAppPath(TQZStringUTF8& path, bool resolveLinks) {
  (void)resolveLinks;  // /proc/self/exe already names the file itself
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return qz::error_from_errno(errno);
  buf[n] = '\0';
  path = TQZStringUTF8(buf);
  return kQZNoErr;
}

TQZStringUTF8 TQZFile::JustPathFromPathName(const TQZStringUTF8& path) {
  const std::string& s = path.Bytes();
  size_t at = s.rfind(fgSeparator);
  if (at == std::string::npos) return {};
  return TQZStringUTF8(s.substr(0, at + 1));
}

TQZStringUTF8 TQZFile::ConvertPOSIXtoHFS(const TQZStringUTF8& path) {
  // "/a/b/c" -> "a:b:c"; a folder path keeps its trailing ':'.
  const std::string& s = path.Bytes();
  std::string out;
  size_t i = 0;
  while (i < s.size() && s[i] == '/') ++i;
  for (; i < s.size(); ++i) {
    if (s[i] == '/') {
      if (!out.empty() && out.back() == ':') continue;
      out += ':';
    } else if (s[i] == ':') {
      out += '/';  // the classic form's separator cannot appear in a name
    } else {
      out += s[i];
    }
  }
  return TQZStringUTF8(out);
}

void TQZFile::SetPath(const TQZStringUTF8& path, bool isFolder) {
  Close();
  fPath = TQZStringUTF8(strip_trailing_separators(path.Bytes()));
  fFolderHint = isFolder;
}

bool TQZFile::Exists() const {
  struct stat st;
  return !fPath.Empty() && stat(fPath.StrGet(), &st) == 0;
}

bool TQZFile::IsFolder() const {
  struct stat st;
  if (stat(fPath.StrGet(), &st) == 0) return S_ISDIR(st.st_mode);
  return fFolderHint;
}

TQZStringUTF8 TQZFile::GetFullPath() const { return fPath; }

TQZStringUTF8 TQZFile::GetName() const {
  const std::string& s = fPath.Bytes();
  size_t at = s.rfind(fgSeparator);
  return TQZStringUTF8(at == std::string::npos ? s : s.substr(at + 1));
}

TQZStringUTF8 TQZFile::GetNameWithoutExtension() const {
  std::string name = GetName().Bytes();
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return TQZStringUTF8(name);
}

TQZStringUTF8 TQZFile::GetExtension() const {
  std::string name = GetName().Bytes();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return TQZStringUTF8(name.substr(dot + 1));
}

int32_t TQZFile::CreateFile() {
  if (fPath.Empty()) return kQZErrParam;
  int fd = open(fPath.StrGet(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return qz::error_from_errno(errno);
  close(fd);
  return kQZNoErr;
}

int32_t TQZFile::CreateFolder() {
  if (fPath.Empty()) return kQZErrParam;
  const std::string& p = fPath.Bytes();
  for (size_t at = p.find('/', 1);; at = p.find('/', at + 1)) {
    std::string part = at == std::string::npos ? p : p.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return qz::error_from_errno(errno);
    if (at == std::string::npos) break;
  }
  return IsFolder() ? kQZNoErr : kQZErrExists;
}

int32_t TQZFile::Open(int flags) {
  if (fPath.Empty()) return kQZErrParam;
  Close();
  fFd = open(fPath.StrGet(), flags | O_CLOEXEC, 0666);
  if (fFd < 0) return qz::error_from_errno(errno);
  struct stat st;
  if (fstat(fFd, &st) == 0 && S_ISDIR(st.st_mode)) {
    Close();
    return kQZErrIsFolder;
  }
  return kQZNoErr;
}

int32_t TQZFile::OpenRead() { return Open(O_RDONLY); }
int32_t TQZFile::OpenWrite() { return Open(O_WRONLY | O_CREAT); }
int32_t TQZFile::OpenReadWrite() { return Open(O_RDWR | O_CREAT); }

int64_t TQZFile::GetLength() const {
  struct stat st;
  if (fFd >= 0 ? fstat(fFd, &st) == 0 : stat(fPath.StrGet(), &st) == 0) return st.st_size;
  return 0;
}

int32_t TQZFile::Read(void* buffer, uint32_t count, uint32_t* read_count) {
  if (read_count) *read_count = 0;
  if (fFd < 0) return kQZErrNotOpen;
  if (!buffer && count) return kQZErrParam;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fFd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read_count) *read_count = done;
      return qz::error_from_errno(errno);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  if (read_count) *read_count = done;
  return done < count ? kQZErrEndOfFile : kQZNoErr;
}

int32_t TQZFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  if (fFd < 0) return kQZErrNotOpen;
  if (!buffer && count) return kQZErrParam;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fFd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      return qz::error_from_errno(errno);
    }
    done += static_cast<uint32_t>(n);
  }
  if (written) *written = done;
  return kQZNoErr;
}

int32_t TQZFile::SetPosition(int64_t position) {
  if (fFd < 0) return kQZErrNotOpen;
  if (position < 0) return kQZErrParam;
  return lseek(fFd, position, SEEK_SET) < 0 ? qz::error_from_errno(errno) : kQZNoErr;
}

int64_t TQZFile::GetPosition() const { return fFd < 0 ? 0 : lseek(fFd, 0, SEEK_CUR); }

int32_t TQZFile::SetLength(int64_t length) {
  if (fFd < 0) return kQZErrNotOpen;
  if (length < 0) return kQZErrParam;
  return ftruncate(fFd, length) == 0 ? kQZNoErr : qz::error_from_errno(errno);
}

int32_t TQZFile::Flush() {
  if (fFd < 0) return kQZErrNotOpen;
  return fsync(fFd) == 0 ? kQZNoErr : qz::error_from_errno(errno);
}

int32_t TQZFile::Close() {
  if (fFd < 0) return kQZNoErr;
  int r = close(fFd);
  fFd = -1;
  return r == 0 ? kQZNoErr : qz::error_from_errno(errno);
}

int32_t TQZFile::Delete(int32_t flags) {
  if (flags != 0 || fPath.Empty()) return kQZErrParam;
  Close();
  struct stat st;
  if (lstat(fPath.StrGet(), &st) != 0) return qz::error_from_errno(errno);
  int r = S_ISDIR(st.st_mode) ? rmdir(fPath.StrGet()) : unlink(fPath.StrGet());
  return r == 0 ? kQZNoErr : qz::error_from_errno(errno);
}

int32_t TQZFile::DeleteRecursive() {
  if (fPath.Empty() || fPath.Bytes() == "/") return kQZErrParam;
  Close();
  return remove_tree(fPath.Bytes());
}

int32_t TQZFile::CopyFolderTo(const TQZStringUTF8& destination) const {
  if (fPath.Empty() || destination.Empty()) return kQZErrParam;
  std::string to = strip_trailing_separators(destination.Bytes());
  const std::string& from = fPath.Bytes();
  // Copying a folder into itself would never end.
  if (to == from || (to.size() > from.size() && to.compare(0, from.size(), from) == 0 &&
                     to[from.size()] == '/'))
    return kQZErrParam;
  struct stat st;
  if (stat(to.c_str(), &st) == 0) return kQZErrExists;
  int32_t r = copy_tree(from, to);
  if (r != kQZNoErr) remove_tree(to);  // leave no half copy behind
  return r;
}

int32_t TQZFile::GetFileInfo(TQZFileInfo* info) const {
  if (!info) return kQZErrParam;
  struct stat st;
  if (stat(fPath.StrGet(), &st) != 0) return qz::error_from_errno(errno);
  *info = TQZFileInfo{};
  unsigned char raw[8];
  if (getxattr(fPath.StrGet(), kInfoAttribute, raw, sizeof raw) == 8) {
    info->type = uint32_t{raw[0]} << 24 | uint32_t{raw[1]} << 16 | uint32_t{raw[2]} << 8 | raw[3];
    info->creator = uint32_t{raw[4]} << 24 | uint32_t{raw[5]} << 16 | uint32_t{raw[6]} << 8 | raw[7];
  }
  info->modified = st.st_mtime;
  info->created = st.st_ctime;  // the file system keeps no creation time we can rely on
  return kQZNoErr;
}

int32_t TQZFile::SetFileInfo(const TQZFileInfo& info) {
  if (!Exists()) return kQZErrNotFound;
  unsigned char raw[8] = {
      static_cast<unsigned char>(info.type >> 24), static_cast<unsigned char>(info.type >> 16),
      static_cast<unsigned char>(info.type >> 8), static_cast<unsigned char>(info.type),
      static_cast<unsigned char>(info.creator >> 24), static_cast<unsigned char>(info.creator >> 16),
      static_cast<unsigned char>(info.creator >> 8), static_cast<unsigned char>(info.creator)};
  if (setxattr(fPath.StrGet(), kInfoAttribute, raw, sizeof raw, 0) != 0)
    return qz::error_from_errno(errno);
  if (info.modified != 0) {
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = info.modified;
    times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, fPath.StrGet(), times, 0) != 0) return qz::error_from_errno(errno);
  }
  return kQZNoErr;
}

uint64_t TQZFile::GetFreeBytes() const {
  std::string p = fPath.Bytes();
  struct statvfs vs;
  // A file that does not exist yet: ask about the folder it would go in.
  while (!p.empty() && statvfs(p.c_str(), &vs) != 0) {
    size_t at = p.rfind('/');
    if (at == std::string::npos) return 0;
    p = at == 0 ? "/" : p.substr(0, at);
    if (p == "/" && statvfs("/", &vs) != 0) return 0;
  }
  if (p.empty()) return 0;
  return static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
}
