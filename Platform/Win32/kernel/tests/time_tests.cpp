/*
 * Checks the time functions against a shared clock that the tests move by hand, so elapsed time
 * can be compared exactly. The timer tests set a timer, advance the clock, settle, and then look
 * at an event or at what a callback recorded. Since the clock carries on from test to test, they
 * compare differences and not absolute readings. One test switches to real time and has to return
 * to virtual time, which later tests rely on. The remaining tests check calendar conversions,
 * version calls and environment calls against fixed results.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "clock.h"
#include "win32_kernel.h"

namespace {

plat::Clock& clock_() { return plat::Clock::instance(); }
// The assertion sits in a helper, so a failure here is recorded but ends only this helper; the
// calling test carries on.
void settle() { ASSERT_TRUE(clock_().wait_quiescent()); }
// A zero timeout polls without blocking. On the auto-reset events used here a successful poll also
// consumes the signal.
bool is_signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

TEST(Ticks, FollowTheOneClock) {
  DWORD t0 = GetTickCount();
  LARGE_INTEGER q0, q1, f;
  QueryPerformanceCounter(&q0);
  FILETIME w0, w1;
  GetSystemTimeAsFileTime(&w0);
  clock_().advance(250);
  // The unsigned difference stays right even if the tick count wraps between the two readings.
  EXPECT_EQ(GetTickCount() - t0, 250u);
  EXPECT_EQ(timeGetTime() - t0, 250u);
  QueryPerformanceCounter(&q1);
  QueryPerformanceFrequency(&f);
  EXPECT_EQ((q1.QuadPart - q0.QuadPart) * 1000 / f.QuadPart, 250);
  GetSystemTimeAsFileTime(&w1);
  uint64_t u0 = (uint64_t{w0.dwHighDateTime} << 32) | w0.dwLowDateTime;
  uint64_t u1 = (uint64_t{w1.dwHighDateTime} << 32) | w1.dwLowDateTime;
  // 250 ms at 10000 units of 100 ns each is 2500000.
  EXPECT_EQ(u1 - u0, 2500000u);
}

TEST(MultimediaTimers, PeriodicEventSetUnderVirtualTime) {
  // Auto-reset, so each successful wait below clears the event and the next wait needs a new
  // firing.
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  UINT id = timeSetEvent(10, 10, reinterpret_cast<LPTIMECALLBACK>(ev), 0,
                         TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  settle();
  // One millisecond short of the first due time, so a timer that fires early is caught here.
  clock_().advance(9);
  settle();
  EXPECT_FALSE(is_signalled(ev));
  clock_().advance(1);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  clock_().advance(10);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  // A jump over several periods fires once, and the next period starts on the old grid.
  clock_().advance(35);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  settle();
  EXPECT_FALSE(is_signalled(ev));
  // Counting from the start, the jump went from 20 to 55 and passed 30, 40 and 50. The next due
  // time is 60, five milliseconds on; a timer restarted from the jump would wait until 65.
  clock_().advance(5);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);

  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  clock_().advance(50);
  settle();
  EXPECT_FALSE(is_signalled(ev));
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  CloseHandle(ev);
}

// Atomic fields, because the timer thread writes them while the test thread reads them.
struct OneShot {
  std::atomic<int> calls{0};
  std::atomic<DWORD_PTR> user{0};
  std::atomic<UINT> id{0};
};
OneShot g_one_shot;

void one_shot_callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  g_one_shot.id = id;
  g_one_shot.user = user;
  // Counted last, so a reader that sees the new count also sees the id and user value stored
  // before it.
  ++g_one_shot.calls;
}

// A program run on a real display leaves the timer thread blocked in a real-time wait; the next
// run turns the clock virtual and must find that thread waiting, or it waits for it for ever.
TEST(MultimediaTimers, TheTimerThreadOfARealTimeRunServesOnceTheClockTurnsVirtual) {
  clock_().set_virtual(false);
  HANDLE far_ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Ten minutes away, so it stays pending and keeps the timer thread waiting while the clock
  // changes mode.
  UINT far_id = timeSetEvent(600000, 1, reinterpret_cast<LPTIMECALLBACK>(far_ev), 0,
                             TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(far_id, 0u);
  // A timer that fires in real time shows the thread went round its loop in that mode.
  HANDLE near_ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(timeSetEvent(1, 1, reinterpret_cast<LPTIMECALLBACK>(near_ev), 0,
                         TIME_ONESHOT | TIME_CALLBACK_EVENT_SET),
            0u);
  // This wait runs in real time, so it is bounded: a timer that never fires fails the test and
  // does not hang it.
  ASSERT_EQ(WaitForSingleObject(near_ev, 10000), WAIT_OBJECT_0);
  clock_().set_virtual(true, 1000);
  settle();
  EXPECT_EQ(timeKillEvent(far_id), TIMERR_NOERROR);
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  UINT id = timeSetEvent(10, 1, reinterpret_cast<LPTIMECALLBACK>(ev), 0,
                         TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  settle();
  EXPECT_FALSE(is_signalled(ev));
  clock_().advance(10);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(is_signalled(far_ev));
  CloseHandle(ev);
  CloseHandle(near_ev);
  CloseHandle(far_ev);
}

TEST(MultimediaTimers, OneShotCallbackRunsOnce) {
  g_one_shot.calls = 0;
  UINT id = timeSetEvent(20, 1, one_shot_callback, 0xBEEF, TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  clock_().advance(20);
  settle();
  // Well past a second 20 ms period, so a timer wrongly treated as periodic would raise the count
  // above one.
  clock_().advance(100);
  settle();
  EXPECT_EQ(g_one_shot.calls.load(), 1);
  EXPECT_EQ(g_one_shot.user.load(), 0xBEEFu);
  EXPECT_EQ(g_one_shot.id.load(), id);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // a fired one-shot timer is gone
}

TEST(MultimediaTimers, RefuseBadArguments) {
  // A zero delay is refused even with a valid callback.
  EXPECT_EQ(timeSetEvent(0, 1, one_shot_callback, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
  // With an event flag the callback argument is read as a handle, and this value names no event.
  EXPECT_EQ(timeSetEvent(10, 1, reinterpret_cast<LPTIMECALLBACK>(uintptr_t{0x1234}), 0,
                         TIME_PERIODIC | TIME_CALLBACK_EVENT_SET),
            0u);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
}

// SYSTEMTIME lists the weekday before the day, so {1970, 1, 4, 1, ...} is Thursday, 1 January.
struct CalendarCase {
  const char* name;
  SYSTEMTIME st;
  uint64_t units;
};

class Calendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(Calendar, FileTimeAndSystemTimeAgree) {
  const CalendarCase& c = GetParam();
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
  EXPECT_EQ((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, c.units);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, c.st.wYear);
  EXPECT_EQ(back.wMonth, c.st.wMonth);
  EXPECT_EQ(back.wDay, c.st.wDay);
  // The conversion to file time ignores the weekday, so this checks a value computed from the date
  // alone.
  EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
  EXPECT_EQ(back.wHour, c.st.wHour);
  EXPECT_EQ(back.wMinute, c.st.wMinute);
  EXPECT_EQ(back.wSecond, c.st.wSecond);
  EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, Calendar,
    ::testing::Values(CalendarCase{"Origin", {1601, 1, 1, 1, 0, 0, 0, 0}, 0},
                      CalendarCase{"UnixEpoch", {1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
                      CalendarCase{"LeapDay",
                                   {2000, 2, 2, 29, 12, 34, 56, 789},
                                   116444736000000000ull + 951827696789ull * 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calendar, RejectsImpossibleDates) {
  // 2001 is not a leap year, so February ends at 28.
  SYSTEMTIME st{2001, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(System, ReportsAnNtFamilyVersion) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info - 1;
  EXPECT_FALSE(GetVersionExA(&info));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  // A clear top bit in GetVersion marks the NT family.
  EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
  EXPECT_EQ(LOBYTE(LOWORD(GetVersion())), info.dwMajorVersion);
  EXPECT_EQ(SetHandleCount(40), 40u);
  UINT old = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  // SetErrorMode returns the previous mode, so this call reads back what was set and restores the
  // old mode too.
  EXPECT_EQ(SetErrorMode(old), SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
}

TEST(System, EnvironmentBufferSizes) {
  ASSERT_TRUE(SetEnvironmentVariableA("BRISAL_KERNEL_TEST", "value"));
  char buf[16];
  EXPECT_EQ(GetEnvironmentVariableA("BRISAL_KERNEL_TEST", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
  // Five bytes cannot hold "value" and its terminator, so the result is the size needed, 6, and
  // not the length, 5.
  EXPECT_EQ(GetEnvironmentVariableA("BRISAL_KERNEL_TEST", buf, 5), 6u);
  // A null value deletes the variable.
  ASSERT_TRUE(SetEnvironmentVariableA("BRISAL_KERNEL_TEST", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("BRISAL_KERNEL_TEST", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  DWORD size = 1;
  EXPECT_FALSE(GetComputerNameA(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  // On failure the size is raised from 1 to tell the caller how much room is needed.
  EXPECT_GT(size, 1u);
}

}  // namespace
