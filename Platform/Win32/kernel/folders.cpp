#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

#include "kernel_files.h"
#include "kernel_objects.h"
#include "kernel_paths.h"
#include "kernel_time.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::kernel {

namespace {

std::string parent_of(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DWORD error_for_path(int err, const std::string& path) {
  if (err == ENOENT && !is_directory(parent_of(path))) return ERROR_PATH_NOT_FOUND;
  return win32_error_from_errno(err);
}

}  // namespace plat::kernel

using namespace plat::kernel;

namespace {

std::string resolved_ansi(LPCSTR name) { return plat::resolve_path(plat::path_from_ansi(name)); }
std::string resolved_wide(LPCWSTR name) { return plat::resolve_path(plat::path_from_wide(name)); }

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL fail_errno(const std::string& path) { return fail(error_for_path(errno, path)); }

DWORD attributes_of(const std::string& name, const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  size_t slash = name.find_last_of('/');
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!leaf.empty() && leaf[0] == '.' && leaf != "." && leaf != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL delete_file(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return fail_errno(path);
  if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  if (unlink(path.c_str()) != 0) return fail_errno(path);
  return TRUE;
}

// Copies to a temporary name beside target and renames it into place, so a failed copy leaves
// an existing target as it was.
BOOL copy_file(const std::string& from, const std::string& to, bool fail_if_exists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail_errno(from);
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return fail(ERROR_ACCESS_DENIED);
  }
  struct stat existing;
  if (fail_if_exists && stat(to.c_str(), &existing) == 0) {
    close(in);
    return fail(ERROR_FILE_EXISTS);
  }
  static std::atomic<unsigned> counter{0};
  std::string temp = to + ".~cp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    close(in);
    return fail_errno(to);
  }
  std::vector<char> buf(1 << 16);
  DWORD error = 0;
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = plat::win32_error_from_errno(errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = plat::win32_error_from_errno(errno);
        break;
      }
      done += w;
    }
    if (error) break;
  }
  close(in);
  if (close(out) != 0 && !error) error = plat::win32_error_from_errno(errno);
  if (!error) {
    int r = fail_if_exists
                ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                : rename(temp.c_str(), to.c_str());
    if (r != 0) error = errno == EEXIST ? ERROR_FILE_EXISTS : plat::win32_error_from_errno(errno);
  }
  if (error) {
    unlink(temp.c_str());
    return fail(error);
  }
  return TRUE;
}

BOOL move_file(const std::string& from, const std::string& to, DWORD flags) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return fail_errno(from);
  int r;
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    r = rename(from.c_str(), to.c_str());
  } else {
    r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // The file system cannot refuse to replace by itself.
      struct stat target;
      if (lstat(to.c_str(), &target) == 0) return fail(ERROR_ALREADY_EXISTS);
      r = rename(from.c_str(), to.c_str());
    }
  }
  if (r == 0) return TRUE;
  if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  if (errno == EXDEV) {
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode)) return fail(ERROR_NOT_SAME_DEVICE);
    if (!copy_file(from, to, !(flags & MOVEFILE_REPLACE_EXISTING))) {
      if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    unlink(from.c_str());
    return TRUE;
  }
  return fail_errno(to);
}

BOOL create_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return fail(ERROR_ALREADY_EXISTS);
  return fail_errno(path);
}

BOOL remove_directory(const std::string& path) {
  if (rmdir(path.c_str()) == 0) return TRUE;
  if (errno == ENOTEMPTY || errno == EEXIST) return fail(ERROR_DIR_NOT_EMPTY);
  if (errno == ENOTDIR) return fail(ERROR_DIRECTORY);
  return fail_errno(path);
}

DWORD file_attributes(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    SetLastError(error_for_path(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes_of(path, st);
}

// ---- Searches -----------------------------------------------------------------------------

bool has_wildcards(const std::wstring& s) { return s.find_first_of(L"*?") != std::wstring::npos; }

// '*' any run, '?' one character; without regard to case.
bool wildcard_match(const wchar_t* p, const wchar_t* n) {
  const wchar_t* star = nullptr;
  const wchar_t* resume = nullptr;
  while (*n) {
    if (*p == L'*') {
      star = p++;
      resume = n;
    } else if (*p == L'?' || (*p && std::towlower(static_cast<wint_t>(*p)) ==
                                        std::towlower(static_cast<wint_t>(*n)))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == L'*') ++p;
  return *p == 0;
}

bool name_matches(const std::wstring& pattern, const std::wstring& name) {
  // "*.*" is every name, and a pattern ending in "." wants names without an extension, as the
  // original reads them.
  if (pattern == L"*.*" || pattern == L"*") return true;
  if (pattern.size() > 1 && pattern.back() == L'.') {
    if (name.find(L'.') != std::wstring::npos) return false;
    std::wstring p = pattern.substr(0, pattern.size() - 1);
    return wildcard_match(p.c_str(), name.c_str());
  }
  return wildcard_match(pattern.c_str(), name.c_str());
}

struct FoundEntry {
  std::string name;  // UTF-8
  DWORD attributes;
  uint64_t size;
  FILETIME created, accessed, written;
};

struct FindObject : KernelObject {
  FindObject() : KernelObject(ObjectKind::kFind) {}
  std::mutex mutex;
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

HANDLE find_first(const std::string& utf8_pattern, FoundEntry* first) {
  std::string mapped = plat::map_path(utf8_pattern);
  size_t slash = mapped.find_last_of('/');
  std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : mapped.substr(0, slash));
  std::string leaf = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
  if (leaf.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  folder = plat::resolve_path(folder);
  std::wstring pattern = plat::from_utf8(leaf);
  DIR* d = opendir(folder.c_str());
  if (!d) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : plat::win32_error_from_errno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  bool wild = has_wildcards(pattern);
  bool root = folder == "/";
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (root && (n == "." || n == "..")) continue;
    std::wstring wn = plat::from_utf8(n);
    if (wild ? name_matches(pattern, wn) : plat::iequals(wn, pattern)) names.push_back(n);
  }
  closedir(d);
  // Without wildcards the exact name comes first when the folder also holds case variants.
  if (!wild)
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == leaf) std::swap(names[0], names[i]);
  for (const std::string& n : names) {
    std::string full = folder == "/" ? "/" + n : folder + "/" + n;
    struct stat st;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    FoundEntry fe;
    fe.name = n;
    fe.attributes = attributes_of(full, st);
    fe.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    fe.created = filetime_from_timespec(st.st_ctim);
    fe.accessed = filetime_from_timespec(st.st_atim);
    fe.written = filetime_from_timespec(st.st_mtim);
    find->entries.push_back(std::move(fe));
    if (!wild) break;
  }
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *first = find->entries[0];
  find->next = 1;
  return insert_object(find);
}

template <typename Data, typename Convert>
bool fill_find_data(const FoundEntry& e, Data* data, Convert convert) {
  auto name = convert(e.name);
  if (name.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.created;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size);
  for (size_t i = 0; i < name.size(); ++i) data->cFileName[i] = name[i];
  return true;
}

template <typename Data, typename Convert>
BOOL find_next(HANDLE h, Data* data, Convert convert) {
  auto f = find_as<FindObject>(h, ObjectKind::kFind);
  if (!f) return fail(ERROR_INVALID_HANDLE);
  if (!data) return fail(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(f->mutex);
  while (f->next < f->entries.size()) {
    if (fill_find_data(f->entries[f->next++], data, convert)) return TRUE;
  }
  return fail(ERROR_NO_MORE_FILES);
}

template <typename Data, typename Convert>
HANDLE find_first_of(const std::string& utf8, Data* data, Convert convert) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  FoundEntry first;
  HANDLE h = find_first(utf8, &first);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (fill_find_data(first, data, convert)) return h;
  // The first name does not fit the caller's record: the search starts with the next one.
  if (find_next(h, data, convert)) return h;
  objects().remove(plat::from_handle(h));
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

// ---- Copying names out --------------------------------------------------------------------

// GetTempPath / GetCurrentDirectory rules: the length copied, or the size needed including the
// terminator when the buffer is too small (the buffer is then left alone).
template <typename Char>
DWORD copy_out(const std::basic_string<Char>& s, DWORD length, Char* buffer) {
  if (!buffer || length < s.size() + 1) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(Char));
  return static_cast<DWORD>(s.size());
}

// GetModuleFileName rules: truncated to size - 1 characters and terminated when too small.
template <typename Char>
DWORD copy_truncating(const std::basic_string<Char>& s, DWORD size, Char* buffer) {
  if (size == 0 || !buffer) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (s.size() + 1 > size) {
    std::memcpy(buffer, s.c_str(), (size - 1) * sizeof(Char));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, s.c_str(), (s.size() + 1) * sizeof(Char));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(s.size());
}

std::string module_file_name(HMODULE module) {
  if (module) return module_path(module);
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string current_directory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// '.' and '..' resolved without looking at the disk.
std::string full_path(const std::string& utf8) {
  std::string p = plat::map_path(utf8);
  if (p.empty() || p[0] != '/') p = current_directory() + "/" + p;
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back(comp);
    }
    pos = next + 1;
  }
  std::string out;
  for (const std::string& c : parts) out += "/" + c;
  if (out.empty()) out = "/";
  if (p.size() > 1 && p.back() == '/' && out != "/") out += '/';
  return out;
}

template <typename Char>
DWORD copy_full_path(const std::basic_string<Char>& s, DWORD length, Char* buffer,
                     Char** file_part) {
  DWORD r = copy_out(s, length, buffer);
  if (r == s.size() && file_part) {
    size_t slash = s.find_last_of(Char('/'));
    *file_part =
        (slash == std::string::npos || slash + 1 == s.size()) ? nullptr : buffer + slash + 1;
  }
  return r;
}

// The existing folder on whose disk path lies.
std::string existing_folder(std::string p) {
  if (p.empty()) p = ".";
  struct stat st;
  while (stat(p.c_str(), &st) != 0) {
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    p = slash == 0 ? "/" : p.substr(0, slash);
  }
  return p;
}

BOOL disk_free_space(const std::string& dir, PULARGE_INTEGER free_to_caller,
                     PULARGE_INTEGER total_bytes, PULARGE_INTEGER total_free) {
  struct statvfs vfs;
  std::string d = dir.empty() ? "." : dir;
  if (statvfs(d.c_str(), &vfs) != 0) return fail_errno(d);
  if (free_to_caller) free_to_caller->QuadPart = uint64_t{vfs.f_bavail} * vfs.f_frsize;
  if (total_bytes) total_bytes->QuadPart = uint64_t{vfs.f_blocks} * vfs.f_frsize;
  if (total_free) total_free->QuadPart = uint64_t{vfs.f_bfree} * vfs.f_frsize;
  return TRUE;
}

// A temp name (UTF-8): folder + separator + up to three characters of prefix + hex number +
// ".TMP".
std::string temp_name(const std::string& folder, const std::string& prefix, unsigned number) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", number & 0xFFFF);
  std::string f = folder;
  if (!f.empty() && f.back() != '/' && f.back() != '\\') f += plat::kPathSeparator;
  std::wstring p = plat::from_utf8(prefix);
  if (p.size() > 3) p.resize(3);
  return f + plat::to_utf8(p) + hex + ".TMP";
}

std::atomic<unsigned> g_temp_counter{0};

// Returns the number used or 0. fits tells whether a name fits the caller's MAX_PATH buffer in
// the caller's own encoding.
template <typename Fits>
UINT temp_file_name(const std::string& folder, const std::string& prefix, UINT unique,
                    std::string* out, Fits fits) {
  if (unique != 0) {
    *out = temp_name(folder, prefix, unique);
    if (!fits(*out)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    return unique;
  }
  unsigned start = (GetTickCount() + g_temp_counter.fetch_add(1) * 7919u + getpid()) & 0xFFFF;
  for (unsigned i = 0; i < 0x10000; ++i) {
    unsigned n = (start + i) & 0xFFFF;
    if (n == 0) continue;
    *out = temp_name(folder, prefix, n);
    if (!fits(*out)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::string path = plat::resolve_path(*out);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY
                                                       : plat::win32_error_from_errno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

}  // namespace

BOOL DeleteFileA(LPCSTR name) {
  return name ? delete_file(resolved_ansi(name)) : fail(ERROR_INVALID_PARAMETER);
}
BOOL DeleteFileW(LPCWSTR name) {
  return name ? delete_file(resolved_wide(name)) : fail(ERROR_INVALID_PARAMETER);
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
  if (!existing || !target) return fail(ERROR_INVALID_PARAMETER);
  return move_file(resolved_ansi(existing), resolved_ansi(target), flags);
}
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  if (!existing || !target) return fail(ERROR_INVALID_PARAMETER);
  return move_file(resolved_wide(existing), resolved_wide(target), flags);
}
BOOL MoveFileA(LPCSTR existing, LPCSTR target) {
  return MoveFileExA(existing, target, MOVEFILE_COPY_ALLOWED);
}
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
  return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
  if (!existing || !target) return fail(ERROR_INVALID_PARAMETER);
  return copy_file(resolved_ansi(existing), resolved_ansi(target), fail_if_exists != FALSE);
}
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists) {
  if (!existing || !target) return fail(ERROR_INVALID_PARAMETER);
  return copy_file(resolved_wide(existing), resolved_wide(target), fail_if_exists != FALSE);
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  return name ? create_directory(resolved_ansi(name)) : fail(ERROR_INVALID_PARAMETER);
}
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
  return name ? create_directory(resolved_wide(name)) : fail(ERROR_INVALID_PARAMETER);
}
BOOL RemoveDirectoryA(LPCSTR name) {
  return name ? remove_directory(resolved_ansi(name)) : fail(ERROR_INVALID_PARAMETER);
}
BOOL RemoveDirectoryW(LPCWSTR name) {
  return name ? remove_directory(resolved_wide(name)) : fail(ERROR_INVALID_PARAMETER);
}

DWORD GetFileAttributesA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  return file_attributes(resolved_ansi(name));
}
DWORD GetFileAttributesW(LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  return file_attributes(resolved_wide(name));
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  if (!name) return fail(ERROR_INVALID_PARAMETER);
  std::string path = resolved_ansi(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fail_errno(path);
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) return fail_errno(path);
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return find_first_of(plat::path_from_ansi(pattern), data,
                       [](const std::string& n) { return plat::ansi_from_path(n); });
}
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return find_first_of(plat::path_from_wide(pattern), data,
                       [](const std::string& n) { return plat::wide_from_path(n); });
}
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  return find_next(find, data, [](const std::string& n) { return plat::ansi_from_path(n); });
}
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  return find_next(find, data, [](const std::string& n) { return plat::wide_from_path(n); });
}
BOOL FindClose(HANDLE find) {
  if (!find_as<FindObject>(find, ObjectKind::kFind)) return fail(ERROR_INVALID_HANDLE);
  objects().remove(plat::from_handle(find));
  return TRUE;
}

DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer) {
  return copy_out(plat::ansi_from_path(plat::scratch_folder() + "/"), buffer_length, buffer);
}
DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer) {
  return copy_out(plat::wide_from_path(plat::scratch_folder() + "/"), buffer_length, buffer);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
  if (!path || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  UINT n = temp_file_name(
      plat::path_from_ansi(path), plat::path_from_ansi(prefix ? prefix : ""), unique, &out,
      [](const std::string& u) { return plat::ansi_from_path(u).size() < MAX_PATH; });
  if (n) {
    std::string a = plat::ansi_from_path(out);
    std::memcpy(buffer, a.c_str(), a.size() + 1);
  }
  return n;
}

UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer) {
  if (!path || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  UINT n = temp_file_name(
      plat::path_from_wide(path), plat::path_from_wide(prefix ? prefix : L""), unique, &out,
      [](const std::string& u) { return plat::wide_from_path(u).size() < MAX_PATH; });
  if (n) {
    std::wstring w = plat::wide_from_path(out);
    std::memcpy(buffer, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
  }
  return n;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string name = module_file_name(module);
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return copy_truncating(plat::ansi_from_path(name), size, buffer);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::string name = module_file_name(module);
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return copy_truncating(plat::wide_from_path(name), size, buffer);
}

DWORD GetCurrentDirectoryA(DWORD buffer_length, LPSTR buffer) {
  return copy_out(plat::ansi_from_path(current_directory()), buffer_length, buffer);
}
DWORD GetCurrentDirectoryW(DWORD buffer_length, LPWSTR buffer) {
  return copy_out(plat::wide_from_path(current_directory()), buffer_length, buffer);
}
BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return fail(ERROR_INVALID_PARAMETER);
  std::string p = resolved_ansi(path);
  if (chdir(p.c_str()) != 0) return fail_errno(p);
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD buffer_length, LPSTR buffer, LPSTR* file_part) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return copy_full_path(plat::ansi_from_path(full_path(plat::path_from_ansi(name))), buffer_length,
                        buffer, file_part);
}
DWORD GetFullPathNameW(LPCWSTR name, DWORD buffer_length, LPWSTR buffer, LPWSTR* file_part) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return copy_full_path(plat::wide_from_path(full_path(plat::path_from_wide(name))), buffer_length,
                        buffer, file_part);
}

UINT GetDriveTypeA(LPCSTR root) { return drive_type_for(root ? plat::path_from_ansi(root) : ""); }
UINT GetDriveTypeW(LPCWSTR root) { return drive_type_for(root ? plat::path_from_wide(root) : ""); }

BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                       LPDWORD free_clusters, LPDWORD total_clusters) {
  std::string dir = existing_folder(root ? resolved_ansi(root) : ".");
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) != 0) return fail_errno(dir);
  uint32_t sector = plat::sector_size_for_path(dir);
  uint64_t cluster = std::max<uint64_t>(vfs.f_frsize, sector);
  auto clamp = [](uint64_t v) { return static_cast<DWORD>(std::min<uint64_t>(v, 0xFFFFFFFFu)); };
  if (sectors_per_cluster) *sectors_per_cluster = static_cast<DWORD>(cluster / sector);
  if (bytes_per_sector) *bytes_per_sector = sector;
  if (free_clusters) *free_clusters = clamp(uint64_t{vfs.f_bavail} * vfs.f_frsize / cluster);
  if (total_clusters) *total_clusters = clamp(uint64_t{vfs.f_blocks} * vfs.f_frsize / cluster);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER free_to_caller,
                         PULARGE_INTEGER total_bytes, PULARGE_INTEGER total_free) {
  return disk_free_space(directory ? resolved_ansi(directory) : "", free_to_caller, total_bytes,
                         total_free);
}
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER free_to_caller,
                         PULARGE_INTEGER total_bytes, PULARGE_INTEGER total_free) {
  return disk_free_space(directory ? resolved_wide(directory) : "", free_to_caller, total_bytes,
                         total_free);
}

// ---- System folder and the 16-bit file call --------------------------------------------------

namespace {

std::mutex g_windows_dir_mutex;
std::string g_windows_dir;

std::string windows_directory() {
  {
    std::lock_guard lock(g_windows_dir_mutex);
    if (!g_windows_dir.empty()) return g_windows_dir;
  }
  std::string exe = module_file_name(nullptr);
  size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return current_directory();
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace

void plat::set_windows_directory(const std::string& folder) {
  std::lock_guard lock(g_windows_dir_mutex);
  g_windows_dir = folder;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return copy_out(plat::ansi_from_path(windows_directory()), size, buffer);
}
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return copy_out(plat::wide_from_path(windows_directory()), size, buffer);
}
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }

HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style) {
  if (!name || !record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  std::memset(record, 0, sizeof(*record));
  record->cBytes = sizeof(*record);
  record->fFixedDisk = 1;
  std::string path = resolved_ansi(name);
  std::string full = plat::ansi_from_path(full_path(path));
  if (full.size() >= OFS_MAXPATHNAME) {
    record->nErrCode = ERROR_FILENAME_EXCED_RANGE;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return HFILE_ERROR;
  }
  std::memcpy(record->szPathName, full.c_str(), full.size() + 1);
  auto failed = [&](DWORD error) {
    record->nErrCode = static_cast<WORD>(error);
    SetLastError(error);
    return HFILE_ERROR;
  };
  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) {
    if (!delete_file(path)) return failed(GetLastError());
    return 1;
  }
  if (style & OF_EXIST) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(error_for_path(errno, path));
    close(fd);
    return 1;
  }
  return failed(ERROR_NOT_SUPPORTED);
}
