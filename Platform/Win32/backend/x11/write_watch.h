// The deadline on the X connection's writes. Xlib writes the requests it has buffered with no time
// limit: once the server stops reading (stopped, hung or swamped), the program's interface thread
// waits in that write for ever. The backend marks the stretches in which it may write (a flush, a
// look at the queue); a watcher thread that sees one last longer than the deadline shuts the
// connection, so that the write fails, Xlib reports the connection lost, and the program quits as
// it does when the server goes away.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat::x11 {

// How long the server may take nothing of what the program writes before the display is given up.
constexpr uint64_t kX11WriteDeadlineMs = 20000;

class WriteWatch {
 public:
  // fd: the connection's socket; display: its name, for the report.
  WriteWatch(int fd, const char* display, uint64_t deadline_ms);
  ~WriteWatch();
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  // The stretch in which the calling thread (the one that uses the connection) may block in a
  // write.
  void begin();
  void end();
  // Xlib's flush of what is buffered, within the deadline: the one way every part of the backend
  // (its windows, its clipboard) writes out.
  void flush(Display* dpy);
  // The deadline passed in a write: the connection was shut.
  bool gave_up() const { return gave_up_.load(); }

 private:
  static constexpr uint64_t kIdle = UINT64_MAX;
  void watch();

  const int fd_;
  char display_[64] = {};
  const uint64_t deadline_ms_;
  int depth_ = 0;  // the writer's own
  std::atomic<uint64_t> writing_since_{kIdle};  // in the clock's microseconds
  std::atomic<bool> gave_up_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

// Marks a stretch for as long as it lives.
class WriteStretch {
 public:
  explicit WriteStretch(WriteWatch& watch) : watch_(watch) { watch_.begin(); }
  ~WriteStretch() { watch_.end(); }
  WriteStretch(const WriteStretch&) = delete;
  WriteStretch& operator=(const WriteStretch&) = delete;

 private:
  WriteWatch& watch_;
};

}  // namespace plat::x11
