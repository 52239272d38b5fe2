/*
 * Derives tick counts, calendar time and multimedia timers from one clock, so they all move
 * together when that clock is virtual. Calendar time is the clock reading plus an offset fixed
 * once per clock mode, and conversions pass through a 64-bit count of 100 ns units since 1601.
 * Timers live in a single mutex-guarded service, whose thread starts with the first timer, sleeps
 * until the earliest due time and fires one timer per round. Setting or killing a timer marks the
 * service changed, so that the thread works out its deadline again.
 */
#include <time.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "clock.h"
#include "kernel_objects.h"
#include "kernel_time.h"
#include "win32_error.h"

namespace plat::kernel {

namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochDifference = 116444736000000000ull;
constexpr uint64_t kUnitsPerMs = 10000;

// Calendar time moves with the one clock: the wall time at the first reading in each clock mode
// plus the clock's progress since.
struct WallBase {
  std::once_flag once;
  int64_t offset_ms = 0;  // unix ms - clock ms
};
// Index 0 is real time and 1 virtual, each with its own offset, because the two modes' readings
// are unrelated.
WallBase g_wall[2];

int64_t unix_ms_now() {
  Clock& c = Clock::instance();
  WallBase& w = g_wall[c.is_virtual() ? 1 : 0];
  // Runs once per mode. If the wall shows 1700000000000 at clock 1000, the offset is 1699999999000
  // and clock 1250 reads as 1700000000250. Later changes to the system's wall clock do not show.
  std::call_once(w.once, [&] {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    int64_t real = int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
    w.offset_ms = real - static_cast<int64_t>(c.now_ms());
  });
  return w.offset_ms + static_cast<int64_t>(c.now_ms());
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end. 2000-02-29 becomes year 1999
  // with day-of-year 365, day 146096 of era 4, and the result is 11016.
  y -= m <= 2;
  // Rounds down for negative years too, where plain division would round towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections remove leap days before dividing by 365. The last one matters on the final day
  // of an era: for doe 146096 it gives 145999 / 365 = 399, where without it the year would come
  // out as 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

uint64_t to_units(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME from_units(uint64_t u) {
  return FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

// A negative time wraps in the unsigned arithmetic and still lands the right distance before 1970.
FILETIME filetime_from_unix_ms(int64_t ms) {
  return from_units(kEpochDifference + static_cast<uint64_t>(ms) * kUnitsPerMs);
}

// Offset of local time from UTC, in seconds, at the given unix time.
int64_t local_offset_seconds(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  tm local;
  // Fills the caller's own struct, so threads do not share a result as they would with localtime.
  // The offset includes daylight saving when it applies at that moment.
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

FILETIME filetime_from_timespec(const timespec& ts) {
  // tv_nsec counts forward even before 1970: -1 s with 500000000 ns gives -5000000 units, half a
  // second before the epoch.
  int64_t units = (int64_t{ts.tv_sec} * 10000000) + ts.tv_nsec / 100;
  return from_units(kEpochDifference + static_cast<uint64_t>(units));
}

}  // namespace plat::kernel

using namespace plat::kernel;

// Wraps to zero after 2^32 ms, about 49.7 days; unsigned differences stay correct across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(plat::now_ms()); }
ULONGLONG GetTickCount64() { return plat::now_ms(); }
DWORD timeGetTime() { return static_cast<DWORD>(plat::now_ms()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Counts milliseconds, so it must stay in step with the frequency of 1000 reported below.
  count->QuadPart = static_cast<LONGLONG>(plat::now_ms());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = 1000;
  return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  if (time) *time = filetime_from_unix_ms(unix_ms_now());
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  FILETIME ft, local;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToLocalFileTime(&ft, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* system_time) {
  if (!file_time || !system_time) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t u = to_units(*file_time);
  // Values with the top bit set are refused, which also keeps the year within a WORD.
  if (u >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t ms_total = u / kUnitsPerMs;
  // Negative before 1970, which is why the weekday adds 11 after the remainder: 1601-01-01 gives
  // -134774 % 7 = -3, then 8 % 7 = 1, a Monday.
  int64_t days = static_cast<int64_t>(ms_total / 86400000ull) - 134774;  // 1601 → 1970
  uint64_t ms_of_day = ms_total % 86400000ull;
  int64_t y;
  unsigned m, d;
  civil_from_days(days, &y, &m, &d);
  system_time->wYear = static_cast<WORD>(y);
  system_time->wMonth = static_cast<WORD>(m);
  system_time->wDay = static_cast<WORD>(d);
  // 1970-01-01 was a Thursday.
  system_time->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
  system_time->wHour = static_cast<WORD>(ms_of_day / 3600000);
  system_time->wMinute = static_cast<WORD>(ms_of_day / 60000 % 60);
  system_time->wSecond = static_cast<WORD>(ms_of_day / 1000 % 60);
  system_time->wMilliseconds = static_cast<WORD>(ms_of_day % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* file_time) {
  if (!st || !file_time) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  // The month is checked before it indexes kDays; reordering these tests could read outside the
  // table. wDayOfWeek is not looked at.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > kDays[st->wMonth - 1] + (st->wMonth == 2 && leap) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Moves the origin from 1970 to 1601. The year check above keeps the sum from going negative, so
  // the cast that follows is exact.
  int64_t days = days_from_civil(st->wYear, st->wMonth, st->wDay) + 134774;
  uint64_t ms = static_cast<uint64_t>(days) * 86400000ull + st->wHour * 3600000ull +
                st->wMinute * 60000ull + st->wSecond * 1000ull + st->wMilliseconds;
  *file_time = from_units(ms * kUnitsPerMs);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, FILETIME* local_file_time) {
  if (!file_time || !local_file_time) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t u = to_units(*file_time);
  // Signed, so that times before 1970 give negative seconds and not huge ones.
  int64_t unix_s = (static_cast<int64_t>(u) - static_cast<int64_t>(kEpochDifference)) / 10000000;
  int64_t offset = local_offset_seconds(unix_s);
  *local_file_time = from_units(u + static_cast<uint64_t>(offset * 10000000));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, FILETIME* file_time) {
  if (!file_time || !local_file_time) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t u = to_units(*local_file_time);
  int64_t unix_s = (static_cast<int64_t>(u) - static_cast<int64_t>(kEpochDifference)) / 10000000;
  // The UTC time is not known yet, so the offset is looked up with the local reading taken as unix
  // time.
  int64_t offset = local_offset_seconds(unix_s);
  *file_time = from_units(u - static_cast<uint64_t>(offset * 10000000));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Both pointers must be valid; unlike the conversions, this has no null check.
  uint64_t x = to_units(*a), y = to_units(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- Multimedia timers --------------------------------------------------------------------

namespace {

// kind decides whether callback or event is filled in. Only due changes once the timer is
// registered, so the timer thread can read the other fields without the lock.
struct MmTimer {
  UINT id = 0;
  uint64_t due = 0;
  UINT period = 0;  // 0: one shot
  UINT kind = TIME_CALLBACK_FUNCTION;
  LPTIMECALLBACK callback = nullptr;
  // Shared ownership keeps the event object alive for as long as the timer may signal it.
  std::shared_ptr<EventObject> event;
  DWORD_PTR user = 0;
};

// The mutex guards every field here, and the due times of the registered timers.
struct TimerService {
  std::mutex mutex;
  std::condition_variable cv;
  std::map<UINT, std::shared_ptr<MmTimer>> timers;
  UINT next_id = 1;
  UINT running = 0;  // id whose callback runs now
  // Wakes the timer thread when the set of timers changes, even though nothing is due yet.
  bool changed = false;
  bool started = false;
};

TimerService& timers() {
  // Never deleted, so the timer thread can still use it while static objects are destroyed at
  // exit.
  static auto* s = new TimerService;
  return *s;
}

// Lets timeKillEvent recognise a call made from inside a timer callback.
thread_local bool t_on_timer_thread = false;

// Call with the mutex held. Without timers it returns kNoDeadline.
uint64_t earliest_due(const TimerService& s) {
  uint64_t best = plat::kNoDeadline;
  for (const auto& [id, t] : s.timers)
    if (t->due < best) best = t->due;
  return best;
}

void timer_thread(void*) {
  t_on_timer_thread = true;
  TimerService& s = timers();
  plat::Clock& clock = plat::Clock::instance();
  std::unique_lock lock(s.mutex);
  for (;;) {
    clock.wait_until(lock, s.cv, earliest_due(s),
                     [&] { return s.changed || earliest_due(s) <= clock.now_ms(); });
    s.changed = false;
    uint64_t now = clock.now_ms();
    std::shared_ptr<MmTimer> t;
    // Picks the longest overdue timer; on a tie the lowest id wins, as the map is ordered by id.
    // Others that are due get their turn in the next rounds, where the wait condition already
    // holds.
    for (auto& [id, candidate] : s.timers)
      if (candidate->due <= now && (!t || candidate->due < t->due)) t = candidate;
    if (!t) continue;
    if (t->period) {
      // Once per due period; periods the clock jumped over are not made up.
      uint64_t behind = (now - t->due) / t->period + 1;
      // With due 30, period 10 and now 55, behind is 25 / 10 + 1 = 3 and due becomes 60, which is
      // always later than now.
      t->due += behind * t->period;
    } else {
      s.timers.erase(t->id);
    }
    // Set under the same lock as the erase, so timeKillEvent finds a firing one-shot timer either
    // in the map or here.
    s.running = t->id;
    // Callbacks may set or kill timers, and both take this mutex, so holding it here would
    // deadlock.
    lock.unlock();
    switch (t->kind) {
      case TIME_CALLBACK_EVENT_SET:
        set_event(t->event);
        break;
      case TIME_CALLBACK_EVENT_PULSE:
        pulse_event(t->event);
        break;
      default:
        t->callback(t->id, 0, t->user, 0, 0);
        break;
    }
    lock.lock();
    s.running = 0;
    // Wakes any timeKillEvent waiting for this callback to end.
    s.cv.notify_all();
  }
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags) {
  (void)resolution;  // every timer runs at the clock's millisecond
  auto t = std::make_shared<MmTimer>();
  t->kind = flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE);
  if (delay == 0 || t->kind == (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) return 0;
  if (t->kind) {
    // With an event flag the callback argument carries an event handle.
    t->event = find_event(reinterpret_cast<HANDLE>(callback));
    if (!t->event) return 0;
  } else {
    if (!callback) return 0;
    t->callback = callback;
  }
  t->user = user;
  t->period = (flags & TIME_PERIODIC) ? delay : 0;
  t->due = plat::now_ms() + delay;
  TimerService& s = timers();
  std::lock_guard lock(s.mutex);
  while (s.next_id == 0 || s.timers.count(s.next_id)) ++s.next_id;
  // The loop above skips 0, which means failure to callers and idle in running, and skips ids
  // still in use after the counter wraps.
  t->id = s.next_id++;
  s.timers[t->id] = t;
  s.changed = true;
  // The mutex is held here, so a new thread cannot look at the timers until this call returns.
  if (!s.started) {
    // Without its thread no timer would ever fire: this one fails, and the next one tries again.
    if (!start_service_thread(timer_thread, nullptr)) {
      s.timers.erase(t->id);
      return 0;
    }
    s.started = true;
  }
  s.cv.notify_all();
  plat::Clock::instance().poke();
  return t->id;
}

MMRESULT timeKillEvent(UINT timer_id) {
  TimerService& s = timers();
  std::unique_lock lock(s.mutex);
  auto it = s.timers.find(timer_id);
  // The zero test matters because running is 0 when no callback runs, and id 0 would otherwise
  // match.
  bool running = s.running == timer_id && timer_id != 0;
  if (it == s.timers.end() && !running) return MMSYSERR_INVALPARAM;
  if (it != s.timers.end()) s.timers.erase(it);
  s.changed = true;
  s.cv.notify_all();
  // Once this returns on another thread, the callback is over and its data can be released. On the
  // timer thread the wait is skipped, since a callback would be waiting for its own end.
  if (running && !t_on_timer_thread)
    plat::Clock::instance().wait_until(lock, s.cv, plat::kNoDeadline,
                                       [&] { return s.running != timer_id; });
  return TIMERR_NOERROR;
}

// Only a zero period is refused; nothing is stored, as timers already run at millisecond steps.
MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}
