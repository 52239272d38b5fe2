/*
 * Implements the Win32 file calls on POSIX descriptors, with overlapped requests served by a small
 * pool of worker threads. Each handle keeps its own file position and every transfer names its
 * offset, so the descriptor's own offset is never used. A request marks its OVERLAPPED as pending,
 * runs on a worker or in the calling thread, and ends in one completion routine that stores the
 * result, signals the event and wakes waiters. The queue has its own mutex, while completion state
 * is guarded by the wait mutex; code here never holds both at once.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "clock.h"
#include "kernel_files.h"
#include "kernel_objects.h"
#include "kernel_paths.h"
#include "win32_error.h"

namespace plat::kernel {

namespace {

// Win32 error of a failed completion, stored in OVERLAPPED::Internal.
constexpr ULONG_PTR kErrorStatusBit = 0xC0000000;

// Owns the descriptor and closes it when the last reference goes. A queued request holds such a
// reference, so the descriptor stays open until that request has completed.
struct FileObject : KernelObject {
  FileObject() : KernelObject(ObjectKind::kFile) {}
  ~FileObject() override {
    if (fd >= 0) close(fd);
  }
  // A file handle is signalled while no overlapped request of it runs.
  bool waitable() const override { return true; }
  bool ready(DWORD, uint64_t) const override { return pending == 0; }

  int fd = -1;
  bool readable = false;
  bool writable = false;
  bool overlapped = false;
  bool no_buffering = false;
  // Consulted only for handles without buffering; misaligned divides by it, so it must not be
  // zero.
  uint32_t sector_size = 512;
  // Guards position and is held for the whole of a transfer that uses it, so that two threads on
  // one handle do not read or write the same range.
  std::mutex position_mutex;
  uint64_t position = 0;
  // Raised once for each overlapped request and lowered once by complete; an unmatched change
  // would leave the handle signalled at the wrong time.
  int pending = 0;  // guarded by wait_mutex()
};

// Sets the last error itself, so callers simply return their failure value on null.
std::shared_ptr<FileObject> file_of(HANDLE h) {
  auto f = find_as<FileObject>(h, ObjectKind::kFile);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// O_DIRECT may be refused for a particular request (alignment the device wants beyond ours);
// the handle then goes on buffered.
bool drop_direct(int fd) {
  // True only when the flag was set and has now been cleared. A second EINVAL then finds it gone
  // and is reported, which keeps the retry in transfer from looping.
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || !(fl & O_DIRECT)) return false;
  return fcntl(fd, F_SETFL, fl & ~O_DIRECT) == 0;
}

// Positioned transfer of the whole length (short only at the end of the file); the error as a
// Win32 number, 0 on success.
DWORD transfer(FileObject& f, bool write, void* buffer, DWORD length, uint64_t offset,
               DWORD* done) {
  *done = 0;
  // One system call may move less than was asked, so the loop continues from the bytes already
  // done. After an error *done still holds what was moved before it.
  auto* p = static_cast<unsigned char*>(buffer);
  while (*done < length) {
    ssize_t n = write ? pwrite(f.fd, p + *done, length - *done, static_cast<off_t>(offset + *done))
                      : pread(f.fd, p + *done, length - *done, static_cast<off_t>(offset + *done));
    if (n < 0) {
      // A signal interrupted the call before any byte moved; the same piece is tried again.
      if (errno == EINTR) continue;
      if (errno == EINVAL && drop_direct(f.fd)) continue;
      return win32_error_from_errno(errno);
    }
    if (n == 0) break;
    *done += static_cast<DWORD>(n);
  }
  return 0;
}

// Offset, length and buffer address must each be a multiple of the sector size. With 512, offset
// 1024 passes but length 1000 leaves 488 and is refused.
bool misaligned(const FileObject& f, const void* buffer, DWORD length, uint64_t offset) {
  if (!f.no_buffering) return false;
  uint64_t s = f.sector_size;
  return offset % s || length % s || reinterpret_cast<uintptr_t>(buffer) % s;
}

// Error 38 is stored as 0xC0000026, and GetOverlappedResult masks it back to 38. Success stays 0.
ULONG_PTR status_of(DWORD error) { return error ? (kErrorStatusBit | error) : 0; }

// ---- The I/O workers ----------------------------------------------------------------------

struct IoRequest {
  // The shared pointers keep the file and the event alive while the request waits. The buffer and
  // the OVERLAPPED are plain pointers into the caller's memory and must stay valid until
  // completion.
  std::shared_ptr<FileObject> file;
  bool write;
  void* buffer;
  DWORD length;
  uint64_t offset;
  OVERLAPPED* overlapped;
  std::shared_ptr<EventObject> event;
};

// Several workers take requests in order but run them side by side, so completions may arrive out
// of order.
constexpr int kIoWorkers = 4;

// All the fields are used under mutex. While held is set, requests may still be added but no
// worker takes one.
struct IoQueue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<IoRequest> queue;
  bool started = false;
  bool held = false;
};

// Allocated once and never freed, because the workers never return and would otherwise use the
// queue after static destructors had run.
IoQueue& io() {
  static auto* q = new IoQueue;
  return *q;
}

// The single end of every request. The byte count is written before Internal, whose release store
// publishes it: whoever sees a status other than pending also sees the count. The OVERLAPPED is
// not touched after that store, since its owner may already be reusing it.
void complete(const IoRequest& r, DWORD error, DWORD bytes) {
  std::lock_guard lock(wait_mutex());
  r.overlapped->InternalHigh = bytes;
  __atomic_store_n(&r.overlapped->Internal, status_of(error), __ATOMIC_RELEASE);
  --r.file->pending;
  if (r.event) r.event->set_locked();
  notify_waiters_locked();
}

void io_worker(void*) {
  IoQueue& q = io();
  for (;;) {
    IoRequest r;
    {
      // The lock covers only the wait and the removal, so other workers can take requests during
      // the transfer.
      std::unique_lock lock(q.mutex);
      Clock::instance().wait_until(lock, q.cv, kNoDeadline,
                                   [&] { return !q.queue.empty() && !q.held; });
      r = std::move(q.queue.front());
      q.queue.pop_front();
    }
    DWORD bytes = 0;
    DWORD error = transfer(*r.file, r.write, r.buffer, r.length, r.offset, &bytes);
    // A read that starts at or past the end of the file is an error for a request with an
    // OVERLAPPED; a read cut short by the end succeeds with fewer bytes.
    if (!error && !r.write && bytes == 0 && r.length > 0) error = ERROR_HANDLE_EOF;
    complete(r, error, bytes);
  }
}

void submit(IoRequest r) {
  IoQueue& q = io();
  bool queued = false;
  {
    std::lock_guard lock(q.mutex);
    // The thread call stands first in the expression so that all the starts are attempted even
    // after one has succeeded. A single running worker is enough to count as started.
    if (!q.started)
      for (int i = 0; i < kIoWorkers; ++i) q.started = start_service_thread(io_worker, nullptr) || q.started;
    // With no worker the request would wait for ever: it ends at once, and the next tries again.
    if (q.started) {
      q.queue.push_back(r);
      queued = true;
    }
  }
  if (!queued) {
    // Done after the queue mutex is released, because complete takes the wait mutex.
    complete(r, ERROR_NOT_ENOUGH_MEMORY, 0);
    return;
  }
  q.cv.notify_one();
  Clock::instance().poke();
}

// Common body of ReadFile and WriteFile. Without an OVERLAPPED it works at the handle's position;
// with one it works at the offset given there, either queued or at once depending on how the
// handle was opened.
BOOL read_or_write(HANDLE file, bool write, void* buffer, DWORD length, LPDWORD bytes_done,
                   LPOVERLAPPED ov) {
  auto f = file_of(file);
  if (!f) return FALSE;
  if (write ? !f->writable : !f->readable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A null buffer is accepted only for a zero length, and a call without an OVERLAPPED needs
  // somewhere to put the byte count.
  if ((!buffer && length) || (!ov && !bytes_done)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bytes_done) *bytes_done = 0;

  if (!ov) {
    std::lock_guard lock(f->position_mutex);
    if (misaligned(*f, buffer, length, f->position)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DWORD done = 0;
    DWORD error = transfer(*f, write, buffer, length, f->position, &done);
    // The position advances by what was really moved, even if an error ended the transfer. A read
    // at the end of the file succeeds here with 0 bytes.
    f->position += done;
    *bytes_done = done;
    if (error) {
      SetLastError(error);
      return FALSE;
    }
    return TRUE;
  }

  // The two halves form one 64-bit offset: high 1 and low 0x10 give 0x100000010.
  uint64_t offset = (static_cast<uint64_t>(ov->OffsetHigh) << 32) | ov->Offset;
  if (misaligned(*f, buffer, length, offset)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<EventObject> event;
  if (ov->hEvent) {
    // Looked up before any state changes, so a bad event handle fails without leaving the request
    // marked as pending.
    event = find_event(ov->hEvent);
    if (!event) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  {
    // As on the original, the event is reset when the request starts.
    std::lock_guard lock(wait_mutex());
    // All of this must precede submit: a worker may finish the request before submit returns, and
    // a later write of the pending status would erase its result.
    if (event) event->signalled = false;
    ov->InternalHigh = 0;
    __atomic_store_n(&ov->Internal, STATUS_PENDING, __ATOMIC_RELEASE);
    ++f->pending;
  }
  IoRequest r{f, write, buffer, length, offset, ov, event};
  if (f->overlapped) {
    submit(std::move(r));
    // The caller gets FALSE with ERROR_IO_PENDING even if the request has already ended, so its
    // real outcome has to be read from the OVERLAPPED.
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  // A handle without FILE_FLAG_OVERLAPPED completes at once and, as on the original, leaves its
  // file pointer after the bytes transferred.
  DWORD done = 0;
  DWORD error;
  {
    std::lock_guard lock(f->position_mutex);
    error = transfer(*f, write, buffer, length, offset, &done);
    f->position = offset + done;
  }
  if (!error && !write && done == 0 && length > 0) error = ERROR_HANDLE_EOF;
  // Uses the same completion as the workers, so the event, the pending count and waiters behave
  // alike for both kinds of handle.
  complete(r, error, done);
  if (bytes_done) *bytes_done = done;
  if (error) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

}  // namespace plat::kernel

using namespace plat::kernel;

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags_and_attributes, HANDLE template_file) {
  (void)share_mode;  // sharing is not enforced on this system
  (void)attributes;
  (void)template_file;
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string utf8 = plat::path_from_wide(name);
  if (utf8.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = plat::resolve_path(utf8);

  // From here on only the read and write bits are consulted.
  if (access & GENERIC_ALL) access |= GENERIC_READ | GENERIC_WRITE;
  bool readable = access & GENERIC_READ;
  bool writable = access & GENERIC_WRITE;
  int oflags = O_CLOEXEC;
  oflags |= writable ? (readable ? O_RDWR : O_WRONLY) : O_RDONLY;

  // Taken before the open, since afterwards a file just created could not be told from one that
  // was already there. The answer decides the directory checks and the final last error.
  struct stat st;
  bool existed = stat(path.c_str(), &st) == 0;
  switch (creation) {
    case CREATE_NEW:
      oflags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      oflags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      oflags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      // O_TRUNC changes the file, so write access is required first.
      if (!writable) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (existed && S_ISDIR(st.st_mode) && !(flags_and_attributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Replaces the flags built above, so a directory is opened read-only and never created or
  // truncated.
  if (existed && S_ISDIR(st.st_mode)) oflags = O_RDONLY | O_CLOEXEC | O_DIRECTORY;
  // Matters only when the open creates the file, and the process's umask still applies.
  mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  bool no_buffering = flags_and_attributes & FILE_FLAG_NO_BUFFERING;
  int fd = -1;
  if (no_buffering && !(oflags & O_DIRECTORY)) {
    fd = open(path.c_str(), oflags | O_DIRECT, mode);
    // Some file systems (memory-backed ones among them) refuse O_DIRECT: open buffered then.
    if (fd < 0 && errno != EINVAL) {
      SetLastError(error_for_path(errno, path));
      return INVALID_HANDLE_VALUE;
    }
  }
  // Reached with fd still -1 either because buffering was wanted or because O_DIRECT was refused
  // with EINVAL.
  if (fd < 0) fd = open(path.c_str(), oflags, mode);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST && creation == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      SetLastError(error_for_path(err, path));
    }
    return INVALID_HANDLE_VALUE;
  }
  // The name disappears at once, while the data lives on until the last descriptor for it is
  // closed.
  if (flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) unlink(path.c_str());
  if (flags_and_attributes & FILE_FLAG_SEQUENTIAL_SCAN)
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  else if (flags_and_attributes & FILE_FLAG_RANDOM_ACCESS)
    posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

  auto f = std::make_shared<FileObject>();
  f->fd = fd;
  f->readable = readable;
  f->writable = writable;
  f->overlapped = flags_and_attributes & FILE_FLAG_OVERLAPPED;
  f->no_buffering = no_buffering;
  if (no_buffering) f->sector_size = plat::sector_size_for_path(path);
  HANDLE h = insert_object(f);
  // The last error is set on success too: opening an existing file with CREATE_ALWAYS returns a
  // valid handle together with ERROR_ALREADY_EXISTS.
  SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return h;
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags_and_attributes, HANDLE template_file) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Goes through a wide path so that all the opening rules stay in CreateFileW.
  std::wstring w = plat::wide_from_path(plat::path_from_ansi(name));
  return CreateFileW(w.c_str(), access, share_mode, attributes, creation, flags_and_attributes,
                     template_file);
}

// Requests a worker has already taken run to their end; the hold affects only those still queued.
// All workers are woken, since several requests may have gathered meanwhile.
void plat::hold_overlapped_io(bool hold) {
  IoQueue& q = io();
  {
    std::lock_guard lock(q.mutex);
    q.held = hold;
  }
  q.cv.notify_all();
  plat::Clock::instance().poke();
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read,
              LPOVERLAPPED overlapped) {
  return read_or_write(file, false, buffer, bytes_to_read, bytes_read, overlapped);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written,
               LPOVERLAPPED overlapped) {
  // Dropping const is harmless: with write set, transfer only hands the buffer to pwrite.
  return read_or_write(file, true, const_cast<void*>(buffer), bytes_to_write, bytes_written,
                       overlapped);
}

BOOL HasOverlappedIoCompleted(LPOVERLAPPED overlapped) {
  // Pairs with the release store in complete, so after a true result the byte count can be read
  // without a lock.
  return __atomic_load_n(&overlapped->Internal, __ATOMIC_ACQUIRE) != STATUS_PENDING;
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytes_transferred,
                         BOOL wait) {
  if (!file_of(file)) return FALSE;
  if (!overlapped || !bytes_transferred) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONG_PTR status;
  {
    std::unique_lock lock(wait_mutex());
    // A plain read is enough here, because complete changes Internal under the same mutex.
    auto done = [&] { return overlapped->Internal != STATUS_PENDING; };
    if (!done() && !wait) {
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    // Reached when the request is finished or the caller agreed to wait, and the wait has no time
    // limit.
    plat::Clock::instance().wait_until(lock, wait_cv(), plat::kNoDeadline, done);
    status = overlapped->Internal;
    *bytes_transferred = static_cast<DWORD>(overlapped->InternalHigh);
  }
  // Called after the block above has released the wait mutex.
  if (wait) plat::pass_suspend_gate();
  if (status != 0) {
    SetLastError(static_cast<DWORD>(status & ~kErrorStatusBit));
    return FALSE;
  }
  return TRUE;
}

// Removes only requests still in the queue; one that a worker has started finishes normally. The
// call succeeds even if nothing was removed.
BOOL CancelIo(HANDLE file) {
  auto f = file_of(file);
  if (!f) return FALSE;
  std::vector<IoRequest> cancelled;
  {
    IoQueue& q = io();
    std::lock_guard lock(q.mutex);
    for (auto it = q.queue.begin(); it != q.queue.end();) {
      if (it->file == f) {
        cancelled.push_back(std::move(*it));
        it = q.queue.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The queue mutex is free by now, and each cancelled request still gets its event signalled and
  // its pending count lowered.
  for (const IoRequest& r : cancelled) complete(r, ERROR_OPERATION_ABORTED, 0);
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position,
                      DWORD method) {
  auto f = file_of(file);
  if (!f) return FALSE;
  std::lock_guard lock(f->position_mutex);
  int64_t base;
  switch (method) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      base = static_cast<int64_t>(f->position);
      break;
    case FILE_END: {
      // The size is asked for at each call, so growth through another handle counts. With 100
      // bytes, a distance of -10 from the end gives 90.
      struct stat st;
      if (fstat(f->fd, &st) != 0) {
        SetLastError(plat::win32_error_from_errno(errno));
        return FALSE;
      }
      base = st.st_size;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  int64_t target;
  // Rejects both a sum that overflows 64 bits and a negative result, leaving the position
  // unchanged. A target past the end is allowed, and the file does not grow from it.
  if (__builtin_add_overflow(base, distance.QuadPart, &target) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  f->position = static_cast<uint64_t>(target);
  if (new_position) new_position->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
  LARGE_INTEGER d;
  // With a high part the low half is taken as unsigned, or its sign would overwrite the upper
  // bits: high -1 and low -16 together make -16. Without one, the 32-bit distance is
  // sign-extended.
  d.QuadPart = distance_high
                   ? static_cast<int64_t>(
                         (static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                         static_cast<uint32_t>(distance))
                   : static_cast<int64_t>(distance);
  LARGE_INTEGER out;
  if (!SetFilePointerEx(file, d, &out, method)) return INVALID_SET_FILE_POINTER;
  if (distance_high) *distance_high = out.u.HighPart;
  // A position whose low part is all ones is told apart from failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return out.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
  auto f = file_of(file);
  if (!f) return FALSE;
  if (!f->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard lock(f->position_mutex);
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(plat::win32_error_from_errno(errno));
    return FALSE;
  }
  // The cut is made at the handle's position, which the lock keeps still until the call ends.
  off_t target = static_cast<off_t>(f->position);
  if (target > st.st_size) {
    // Growth takes the space now, so that running out of disk shows here and not in a later
    // write.
    int err = posix_fallocate(f->fd, st.st_size, target - st.st_size);
    // posix_fallocate returns its error number and does not set errno, so err is what gets tested
    // and converted.
    if (err == 0) return TRUE;
    // These two values mean the file system cannot reserve space; the file is then extended by
    // ftruncate, without the reservation.
    if (err != EOPNOTSUPP && err != EINVAL) {
      SetLastError(plat::win32_error_from_errno(err));
      return FALSE;
    }
  }
  if (ftruncate(f->fd, target) != 0) {
    SetLastError(plat::win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  auto f = file_of(file);
  if (!f) return FALSE;
  struct stat st;
  // The pointer is tested first, so errno is converted only when fstat really ran and failed.
  if (!size || fstat(f->fd, &st) != 0) {
    SetLastError(size ? plat::win32_error_from_errno(errno) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(file, &s)) return INVALID_FILE_SIZE;
  if (size_high) *size_high = static_cast<DWORD>(s.u.HighPart);
  // A file whose low size half equals INVALID_FILE_SIZE can be told from a failure only by this
  // cleared error.
  SetLastError(ERROR_SUCCESS);
  return s.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto f = file_of(file);
  if (!f) return FALSE;
  // EINVAL means the descriptor is of a kind that cannot be synchronised, which is treated as
  // nothing to flush.
  if (fsync(f->fd) != 0 && errno != EINVAL) {
    SetLastError(plat::win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write) {
  auto f = file_of(file);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(plat::win32_error_from_errno(errno));
    return FALSE;
  }
  // Each output is optional, and a null pointer skips that time.
  if (creation) *creation = filetime_from_timespec(st.st_ctim);
  if (last_access) *last_access = filetime_from_timespec(st.st_atim);
  if (last_write) *last_write = filetime_from_timespec(st.st_mtim);
  return TRUE;
}

// A file runs to many megabytes and callers hold the interface thread: two names of one file are
// the same without a read, files of different sizes differ without one, and a difference ends the
// reading there.
bool plat::same_file_contents(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  // A file that cannot be examined is equal to nothing, not even to itself.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // The same device and inode mean one file under two names, such as hard links or a symbolic link
  // and its target.
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  // Compares block by block in bounded memory: 150000 bytes are read as 65536, 65536 and 18928.
  constexpr size_t kBlockBytes = 64 * 1024;
  std::vector<char> one(kBlockBytes), two(kBlockBytes);
  for (auto left = static_cast<uintmax_t>(sa.st_size); left > 0;) {
    const auto n = static_cast<std::streamsize>(std::min<uintmax_t>(left, kBlockBytes));
    // A file that changed size since it was measured reads short or long: not the same.
    if (!first.read(one.data(), n) || !second.read(two.data(), n)) return false;
    if (std::memcmp(one.data(), two.data(), static_cast<size_t>(n)) != 0) return false;
    left -= static_cast<uintmax_t>(n);
  }
  using Traits = std::ifstream::traits_type;
  // Both files must also end here, which catches one that has grown since it was measured. Two
  // empty files skip the loop and are equal by this test alone.
  return Traits::eq_int_type(first.peek(), Traits::eof()) && Traits::eq_int_type(second.peek(), Traits::eof());
}
