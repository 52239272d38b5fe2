// Ticks, performance counters, calendar time and multimedia timers.
//
// Every figure comes from plat::Clock: in virtual time the tick count stands still until time is
// advanced, and the calendar moves with it (it is the wall time at the first reading plus the
// clock's progress since).
#pragma once

#include <cstdint>

#include "kernel_files.h"
#include "win32_types.h"

DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// The counter runs at 1 kHz: one count per millisecond of the clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);
BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* system_time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, FILETIME* file_time);
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, FILETIME* local_file_time);
BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, FILETIME* file_time);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// ---- Multimedia timers --------------------------------------------------------------------

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

using LPTIMECALLBACK = void (*)(UINT timer_id, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
using LPTIMECAPS = TIMECAPS*;

// Timers run on one service thread driven by the clock. With TIME_CALLBACK_EVENT_SET or
// _PULSE, callback is the event's HANDLE (cast). A periodic timer fires once per due period; a
// period missed entirely (the clock jumped) is not repeated. Returns the timer id, 0 on bad
// arguments (delay 0, an event form without a valid event).
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags);
// Once it returns, the timer's callback is not running and will not run again (unless called
// from inside that callback, which then finishes).
MMRESULT timeKillEvent(UINT timer_id);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
