// Kernel objects, threads and synchronisation.
//
// Events, mutexes, semaphores, threads and files are kernel objects in one handle table; one
// CloseHandle closes any of them. Every wait with a timeout goes through plat::Clock, so under
// the virtual clock a wait times out only when time is advanced past its deadline.
#pragma once

#include <cstdint>
#include <functional>

#include "win32_types.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = WAIT_ABANDONED;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

BOOL CloseHandle(HANDLE object);

// ---- Waits ---------------------------------------------------------------------------------

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// wait_all FALSE: WAIT_OBJECT_0 + index of the first signalled object (lowest index wins).
// wait_all TRUE: WAIT_OBJECT_0 once all are signalled at the same moment; all are acquired
// together. WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

// ---- Events, mutexes, semaphores -----------------------------------------------------------

// Objects with a name are shared within the process: a second create of the same name returns a
// new handle to the same object and sets ERROR_ALREADY_EXISTS.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                    LPCSTR name);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the waiters present now (all for manual reset, one for auto reset) and leaves the
// event non-signalled.
BOOL PulseEvent(HANDLE event);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);  // only the owner; recursive ownership counts

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                        LPCSTR name);
HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                        LPCWSTR name);
// Fails with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);

// ---- Threads -------------------------------------------------------------------------------

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The thread is a managed thread of plat::Clock from creation to its end. Its handle is
// signalled when it ends; the thread object lives until both the thread and every handle are
// gone.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creation_flags,
                    LPDWORD thread_id);
// Ends the calling thread (one created by CreateThread) by unwinding its stack.
[[noreturn]] void ExitThread(DWORD exit_code);
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();  // a pseudo handle that always means the calling thread
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);  // STILL_ACTIVE while it runs
DWORD GetThreadId(HANDLE thread);
// Cooperative: a suspended thread stops at its next gate (the end of any wait or sleep, or at
// once when it suspends itself) until its count is back to 0. Both return the previous count,
// (DWORD)-1 on failure.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
// Stored and reported; the scheduler is not told.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Sleeps in clock time; Sleep(0) yields.
void Sleep(DWORD milliseconds);
BOOL SwitchToThread();

// ---- Thread-local storage ------------------------------------------------------------------

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
DWORD TlsAlloc();  // the new slot reads NULL in every thread
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

// ---- Critical sections ---------------------------------------------------------------------

struct CRITICAL_SECTION_IMPL;
// Recursive; the record only holds the lock created by InitializeCriticalSection.
struct CRITICAL_SECTION {
  CRITICAL_SECTION_IMPL* impl;
  DWORD owner_thread;
  LONG recursion_count;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// ---- Interlocked operations ----------------------------------------------------------------
// Full barriers, as on the original platform. Each returns what the original returns: the new
// value for Increment/Decrement, the old value for Exchange, CompareExchange and ExchangeAdd.

inline LONG InterlockedIncrement(LONG volatile* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange,
                                             LONGLONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange,
                                               PVOID comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}

namespace plat {

// The wait underneath WaitForMultipleObjects, open to the windowing layer so that one wait can
// also end on a condition of its own (MsgWaitForMultipleObjects: "a message arrived").
//
// Returns WAIT_OBJECT_0 + i as WaitForMultipleObjects does, WAIT_OBJECT_0 + count when
// extra_condition became true first (with wait_all: once every object is signalled and the
// condition holds; the objects are then not acquired), WAIT_TIMEOUT or WAIT_FAILED.
// count may be 0 (a wait on the condition alone).
//
// extra_condition runs with the kernel's wait lock held: it must be quick and must not call any
// kernel function. Whoever makes it true calls wake_kernel_waiters() afterwards, without
// holding a lock that the condition takes.
DWORD wait_objects(const HANDLE* handles, DWORD count, bool wait_all, DWORD timeout_ms,
                   const std::function<bool()>& extra_condition = {});
void wake_kernel_waiters();

// The gate of SuspendThread: a thread created by CreateThread that has been suspended stops
// here until it is resumed. Waits and sleeps pass it; long loops of the layers may too.
void pass_suspend_gate();

}  // namespace plat
