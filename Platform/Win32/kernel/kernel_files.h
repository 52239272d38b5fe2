// Files, overlapped I/O, folders and searches, temp files, module paths, disks.
//
// A file handle is a kernel object (CloseHandle closes it). Reads and writes always use
// positioned I/O (pread/pwrite) on the handle's own file pointer or, with an OVERLAPPED, at the
// record's offset. On a handle opened with FILE_FLAG_OVERLAPPED, a read or write with an
// OVERLAPPED goes to the I/O workers and returns FALSE with ERROR_IO_PENDING; on completion the
// worker fills Internal (0 on success) and InternalHigh (bytes transferred), then signals the
// record's event (and the file handle itself).
//
// Paths may use '\' or '/', and "C:" stands for a configurable root (kernel_paths.h). The
// ANSI forms take and give names in the system code page; names on disk are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "kernel_sync.h"
#include "win32_types.h"

constexpr DWORD MAX_PATH = 260;

using PULARGE_INTEGER = ULARGE_INTEGER*;
using PLARGE_INTEGER = LARGE_INTEGER*;

// ---- Opening ------------------------------------------------------------------------------

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

// Share modes are accepted and not enforced. FILE_FLAG_NO_BUFFERING opens with O_DIRECT where
// the file system allows it (buffered otherwise); offsets, lengths and buffer addresses must then
// be multiples of the sector size (ERROR_INVALID_PARAMETER otherwise). FILE_FLAG_DELETE_ON_CLOSE
// removes the name at once: the data lives until the last handle is closed. CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with the last error ERROR_ALREADY_EXISTS.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags_and_attributes, HANDLE template_file);
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags_and_attributes, HANDLE template_file);

// ---- Reading and writing ------------------------------------------------------------------

// Internal while an overlapped request runs; an error completion stores 0xC0000000 | the
// Win32 error number, which GetOverlappedResult reports through the last error.
constexpr ULONG_PTR STATUS_PENDING = 0x00000103;

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// Without an OVERLAPPED: at the file pointer, which moves on. With one: at its offset; on an
// overlapped handle the request is queued (FALSE, ERROR_IO_PENDING), otherwise it completes at
// once, the record and its event are filled in as a completed request and the file pointer
// moves to the end of the transfer. A read at or past the
// end gives 0 bytes (overlapped: ERROR_HANDLE_EOF).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read,
              LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written,
               LPOVERLAPPED overlapped);
// wait FALSE on a running request: FALSE with ERROR_IO_INCOMPLETE.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytes_transferred,
                         BOOL wait);
// Requests of the handle not yet started complete with ERROR_OPERATION_ABORTED.
BOOL CancelIo(HANDLE file);
BOOL HasOverlappedIoCompleted(LPOVERLAPPED overlapped);

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Without distance_high the distance is a signed 32-bit value; with it, the two form a 64-bit
// one and the new position's high part comes back there. A position before the start fails
// with ERROR_NEGATIVE_SEEK.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position,
                      DWORD method);
// Sets the size to the file pointer; growth allocates the space (ERROR_DISK_FULL when it
// cannot), so a file extended this way can be written.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write);

// ---- Names, folders, attributes -----------------------------------------------------------

BOOL DeleteFileA(LPCSTR name);
BOOL DeleteFileW(LPCWSTR name);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;
// MoveFile never replaces an existing target (ERROR_ALREADY_EXISTS) and moves files across file
// systems by copying.
BOOL MoveFileA(LPCSTR existing, LPCSTR target);
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists);

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES attributes);
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryA(LPCSTR name);
BOOL RemoveDirectoryW(LPCWSTR name);

// FILE_ATTRIBUTE_DIRECTORY for folders; READONLY without write permission; HIDDEN for names
// starting with '.'; NORMAL when nothing else applies. INVALID_FILE_ATTRIBUTES when missing.
DWORD GetFileAttributesA(LPCSTR name);
DWORD GetFileAttributesW(LPCWSTR name);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission).
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);

// ---- Searches -----------------------------------------------------------------------------

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// The last path component may hold '*' and '?' (matched without regard to case; "*.*" matches
// every name); "." and ".." are listed as the original does for folders other than a root.
// No match: INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the
// folder is missing). FindNext ends with ERROR_NO_MORE_FILES. Names that do not fit MAX_PATH
// in the caller's code page are skipped.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);

// ---- Temp files, module and current paths -------------------------------------------------

// The per-user scratch folder ($XDG_CACHE_HOME/Vantyr/Brisal/11.0, default under ~/.cache),
// created on demand, with a trailing '/'. Returns its length; when the buffer is too small, the
// length needed including the terminator and the buffer is left alone.
DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer);
DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer);
// folder + the first three characters of prefix + four hex digits + ".TMP". unique 0: a new
// number is chosen and the file is created (empty) to reserve it; otherwise the name is only
// built. buffer holds MAX_PATH characters. Returns the number used, 0 on failure.
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR buffer);

// module NULL: the executable (/proc/self/exe). Returns the length copied without terminator;
// when the buffer is too small, the name is truncated to size - 1 characters plus a terminator,
// the result is size and the last error ERROR_INSUFFICIENT_BUFFER. Other modules are answered
// by the resolver the module layer installs (plat::set_module_path_resolver).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Length without terminator, or the size needed including it when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD buffer_length, LPSTR buffer);
DWORD GetCurrentDirectoryW(DWORD buffer_length, LPWSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// The mapped, absolute form of name ('.' and '..' resolved, no links followed); file_part points
// at the last component in buffer. Same length rules as GetCurrentDirectory.
DWORD GetFullPathNameA(LPCSTR name, DWORD buffer_length, LPSTR buffer, LPSTR* file_part);
DWORD GetFullPathNameW(LPCWSTR name, DWORD buffer_length, LPWSTR buffer, LPWSTR* file_part);

// The program folder (the executable's folder) unless set otherwise
// (plat::set_windows_directory): modules the original finds in its system folder are built
// beside the program. Same length rules as GetCurrentDirectory; no trailing separator.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

// ---- The 16-bit file call ---------------------------------------------------------------

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_EXIST = 0x4000;
constexpr UINT OF_CREATE = 0x1000;

constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

// OF_EXIST (the file is opened and closed again; the result is not a handle), OF_DELETE and
// OF_PARSE. Modes that keep the file open would need a handle in an int and are refused with
// ERROR_NOT_SUPPORTED: CreateFile is the call for those. The record receives the full path and,
// on failure, the error number.
HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style);

// ---- Disks ----------------------------------------------------------------------------------

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// DRIVE_FIXED for every root unless a test set another answer (plat::set_drive_type_override).
UINT GetDriveTypeA(LPCSTR root);
UINT GetDriveTypeW(LPCWSTR root);
// bytes_per_sector is the sector size of the disk holding root (512 when unknown).
BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector,
                       LPDWORD free_clusters, LPDWORD total_clusters);
BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER free_to_caller,
                         PULARGE_INTEGER total_bytes, PULARGE_INTEGER total_free);
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER free_to_caller,
                         PULARGE_INTEGER total_bytes, PULARGE_INTEGER total_free);

namespace plat {

// Tests: while held, overlapped requests are queued but not started, so they stay pending
// (for CancelIo, GetOverlappedResult without waiting, or a caller's own pending states).
// Releasing lets the workers take them in order.
void hold_overlapped_io(bool hold);

// The folder GetWindowsDirectory reports (a POSIX path); "" returns to the program folder.
void set_windows_directory(const std::string& folder);

// Whether two files (POSIX paths) hold the same bytes: two names of one file, or a copy of it.
// false when either cannot be read.
bool same_file_contents(const std::string& a, const std::string& b);

}  // namespace plat
