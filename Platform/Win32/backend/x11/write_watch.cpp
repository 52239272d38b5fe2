#include "x11/write_watch.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clock.h"

namespace plat::x11 {

WriteWatch::WriteWatch(int fd, const char* display, uint64_t deadline_ms)
    : fd_(fd), deadline_ms_(std::max<uint64_t>(deadline_ms, 1)) {
  std::strncpy(display_, display ? display : "", sizeof display_ - 1);
  thread_ = std::thread([this] { watch(); });
}

WriteWatch::~WriteWatch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

// Stretches nest (a flush inside the handling of what a look at the queue took): the time counts
// from the latest mark, since every inner write that ended shows the server still reading.
// The marks are in microseconds: a mark in whole milliseconds would let the server's time start
// up to a millisecond before the write did, and the display be given up before the deadline.
void WriteWatch::begin() {
  ++depth_;
  writing_since_.store(Clock::instance().now_us());
}

void WriteWatch::end() {
  writing_since_.store(--depth_ > 0 ? Clock::instance().now_us() : kIdle);
}

void WriteWatch::flush(Display* dpy) {
  WriteStretch writing(*this);
  XFlush(dpy);
}

// Looks a few times within each deadline, so that a stuck write is given up at most a quarter of
// the deadline late; a write that ends in time costs the writer no more than two stores.
void WriteWatch::watch() {
  Clock& clock = Clock::instance();
  const uint64_t slice = std::max<uint64_t>(deadline_ms_ / 4, 1);
  std::unique_lock lock(mutex_);
  while (!clock.wait_for(lock, cv_, slice, [this] { return stop_; })) {
    const uint64_t since = writing_since_.load();
    // Strictly past it: the server has had the whole deadline, however the marks fall.
    if (since == kIdle || gave_up_.load() || clock.now_us() <= since + deadline_ms_ * 1000) continue;
    gave_up_.store(true);
    std::fprintf(stderr, "brisal: the X server of display \"%s\" took nothing the program wrote for %llu ms; the display is given up\n",
                 display_, static_cast<unsigned long long>(deadline_ms_));
    // The blocked write then fails at once, and so does every later use of the connection.
    ::shutdown(fd_, SHUT_RDWR);
  }
}

}  // namespace plat::x11
