#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "kernel_objects.h"
#include "kernel_sync.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::kernel {

namespace {

// GetCurrentThread's pseudo handle, as on the original platform.
const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
const HANDLE kCurrentProcessPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct MutexObject;

struct ThreadObject : KernelObject {
  ThreadObject() : KernelObject(ObjectKind::kThread) {}
  bool waitable() const override { return true; }
  bool ready(DWORD, uint64_t) const override { return ended; }

  DWORD id = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  // Guarded by wait_mutex().
  bool ended = false;
  DWORD exit_code = STILL_ACTIVE;
  DWORD suspend_count = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  std::vector<std::weak_ptr<MutexObject>> owned_mutexes;
};

std::shared_ptr<ThreadObject> current_thread_object();

struct MutexObject : KernelObject, std::enable_shared_from_this<MutexObject> {
  MutexObject() : KernelObject(ObjectKind::kMutex) {}
  bool waitable() const override { return true; }
  bool ready(DWORD tid, uint64_t) const override { return owner == 0 || owner == tid; }
  // Always called on the acquiring thread, with wait_mutex() held.
  bool acquire(DWORD tid, uint64_t) override {
    if (recursion++ == 0) {
      owner = tid;
      current_thread_object()->owned_mutexes.push_back(
          std::static_pointer_cast<MutexObject>(shared_from_this()));
    }
    bool was_abandoned = abandoned;
    abandoned = false;
    return was_abandoned;
  }
  DWORD owner = 0;
  uint32_t recursion = 0;
  bool abandoned = false;
};

struct SemaphoreObject : KernelObject {
  SemaphoreObject(LONG initial, LONG maximum)
      : KernelObject(ObjectKind::kSemaphore), count(initial), max_count(maximum) {}
  bool waitable() const override { return true; }
  bool ready(DWORD, uint64_t) const override { return count > 0; }
  bool acquire(DWORD, uint64_t) override {
    --count;
    return false;
  }
  LONG count;
  const LONG max_count;
};

// Thrown by ExitThread and caught where the thread started, so the stack unwinds.
struct ThreadExit {
  DWORD code;
};

std::atomic<DWORD> g_next_thread_id{0x104};
thread_local DWORD t_thread_id = 0;
thread_local std::shared_ptr<ThreadObject> t_self;
thread_local bool t_created_by_us = false;

std::shared_ptr<ThreadObject> current_thread_object() {
  if (!t_self) {
    t_self = std::make_shared<ThreadObject>();
    t_self->id = GetCurrentThreadId();
  }
  return t_self;
}

// Named objects of the process: a create with a known name opens the existing object.
std::mutex g_names_mutex;
std::map<std::wstring, std::weak_ptr<KernelObject>>& names() {
  static auto* map = new std::map<std::wstring, std::weak_ptr<KernelObject>>;
  return *map;
}

template <typename Make>
HANDLE create_named(LPCWSTR name, ObjectKind kind, Make make) {
  if (!name || !*name) {
    HANDLE h = insert_object(make());
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  std::lock_guard lock(g_names_mutex);
  auto it = names().find(name);
  if (it != names().end()) {
    if (auto existing = it->second.lock()) {
      if (existing->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE h = insert_object(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  std::shared_ptr<KernelObject> object = make();
  names()[name] = object;
  HANDLE h = insert_object(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

std::wstring wide_name(LPCSTR name) { return name ? plat::widen(name) : std::wstring(); }

void thread_main(std::shared_ptr<ThreadObject> self) {
  t_self = self;
  t_thread_id = self->id;
  t_created_by_us = true;
  Clock::instance().managed_thread_attach();
  plat::pass_suspend_gate();
  DWORD code = 0;
  try {
    code = self->start(self->parameter);
  } catch (const ThreadExit& e) {
    code = e.code;
  }
  {
    std::lock_guard lock(wait_mutex());
    self->exit_code = code;
    self->ended = true;
    // Mutexes still held pass to their next waiter as abandoned, so nobody waits forever.
    for (auto& weak : self->owned_mutexes)
      if (auto m = weak.lock(); m && m->owner == self->id) {
        m->owner = 0;
        m->recursion = 0;
        m->abandoned = true;
      }
    self->owned_mutexes.clear();
    notify_waiters_locked();
  }
  Clock::instance().managed_thread_ended();
}

struct ServiceStart {
  void (*body)(void*);
  void* argument;
};

}  // namespace

HandleTable<KernelObject>& objects() {
  static auto* table = new HandleTable<KernelObject>(kKindKernel);
  return *table;
}

HANDLE insert_object(std::shared_ptr<KernelObject> object) {
  return to_handle<HANDLE>(objects().insert(std::move(object)));
}

std::shared_ptr<KernelObject> find_object(HANDLE handle) {
  if (handle == kCurrentThreadPseudo) return current_thread_object();
  return objects().get(from_handle(handle));
}

std::mutex& wait_mutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::condition_variable& wait_cv() {
  static auto* cv = new std::condition_variable;
  return *cv;
}

void notify_waiters_locked() {
  wait_cv().notify_all();
  Clock::instance().poke();
}

std::shared_ptr<EventObject> find_event(HANDLE handle) {
  // The low bit of an OVERLAPPED's event may be set by callers to keep completions off a port.
  uintptr_t v = from_handle(handle) & ~uintptr_t{1};
  return find_as<EventObject>(to_handle<HANDLE>(v), ObjectKind::kEvent);
}

void set_event(const std::shared_ptr<EventObject>& event) {
  std::lock_guard lock(wait_mutex());
  event->set_locked();
  notify_waiters_locked();
}

void pulse_event(const std::shared_ptr<EventObject>& event) {
  std::lock_guard lock(wait_mutex());
  event->pulse_locked();
  notify_waiters_locked();
}

bool start_service_thread(void (*body)(void*), void* argument) {
  Clock::instance().managed_thread_created();
  try {
    std::thread([body, argument] {
      t_created_by_us = true;
      Clock::instance().managed_thread_attach();
      body(argument);
      Clock::instance().managed_thread_ended();
    }).detach();
  } catch (const std::system_error&) {
    Clock::instance().managed_thread_not_started();
    return false;
  }
  return true;
}

}  // namespace plat::kernel

using namespace plat::kernel;

namespace plat {

DWORD wait_objects(const HANDLE* handles, DWORD count, bool wait_all, DWORD timeout_ms,
                   const std::function<bool()>& extra_condition) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count == 0 && !extra_condition) || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objs(count);
  for (DWORD i = 0; i < count; ++i) {
    objs[i] = find_object(handles[i]);
    if (!objs[i] || !objs[i]->waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (wait_all)
      for (DWORD j = 0; j < i; ++j)
        if (objs[j] == objs[i]) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
  }
  const DWORD tid = GetCurrentThreadId();
  Clock& clock = Clock::instance();
  const uint64_t deadline = timeout_ms == INFINITE ? kNoDeadline : clock.now_ms() + timeout_ms;
  std::vector<uint64_t> tokens(count);
  DWORD result = WAIT_TIMEOUT;

  auto check = [&]() -> bool {
    if (!wait_all) {
      for (DWORD i = 0; i < count; ++i)
        if (objs[i]->ready(tid, tokens[i])) {
          bool abandoned = objs[i]->acquire(tid, tokens[i]);
          result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
          return true;
        }
      if (extra_condition && extra_condition()) {
        result = WAIT_OBJECT_0 + count;
        return true;
      }
      return false;
    }
    for (DWORD i = 0; i < count; ++i)
      if (!objs[i]->ready(tid, tokens[i])) return false;
    if (extra_condition) {
      if (!extra_condition()) return false;
      result = WAIT_OBJECT_0 + count;
      return true;
    }
    bool abandoned = false;
    for (DWORD i = 0; i < count; ++i) abandoned |= objs[i]->acquire(tid, tokens[i]);
    result = abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    return true;
  };

  {
    std::unique_lock lock(wait_mutex());
    for (DWORD i = 0; i < count; ++i) tokens[i] = objs[i]->begin_wait();
    bool done = clock.wait_until(lock, wait_cv(), deadline, check);
    for (DWORD i = 0; i < count; ++i) objs[i]->end_wait();
    if (!done) result = WAIT_TIMEOUT;
  }
  pass_suspend_gate();
  return result;
}

void wake_kernel_waiters() {
  std::lock_guard lock(wait_mutex());
  notify_waiters_locked();
}

void pass_suspend_gate() {
  std::shared_ptr<ThreadObject> self = t_self;
  if (!self) return;
  std::unique_lock lock(wait_mutex());
  if (self->suspend_count == 0) return;
  Clock::instance().wait_until(lock, wait_cv(), kNoDeadline,
                               [&] { return self->suspend_count == 0; });
}

}  // namespace plat

// ---- Handles and waits ---------------------------------------------------------------------

BOOL CloseHandle(HANDLE object) {
  if (object == kCurrentThreadPseudo || object == kCurrentProcessPseudo) return TRUE;
  std::shared_ptr<KernelObject> o = objects().get(plat::from_handle(object));
  if (!o || o->kind == ObjectKind::kFind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  objects().remove(plat::from_handle(object));
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return plat::wait_objects(&object, 1, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                             DWORD milliseconds) {
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return plat::wait_objects(handles, count, wait_all != FALSE, milliseconds);
}

// ---- Events, mutexes, semaphores -----------------------------------------------------------

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR name) {
  return create_named(name, ObjectKind::kEvent, [&] {
    return std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE);
  });
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                    LPCSTR name) {
  std::wstring w = wide_name(name);
  return CreateEventW(attributes, manual_reset, initial_state, name ? w.c_str() : nullptr);
}

static BOOL change_event(HANDLE event, void (*change)(EventObject&)) {
  std::shared_ptr<EventObject> e = find_as<EventObject>(event, ObjectKind::kEvent);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(wait_mutex());
  change(*e);
  notify_waiters_locked();
  return TRUE;
}

BOOL SetEvent(HANDLE event) {
  return change_event(event, [](EventObject& e) { e.set_locked(); });
}

BOOL ResetEvent(HANDLE event) {
  return change_event(event, [](EventObject& e) { e.signalled = false; });
}

BOOL PulseEvent(HANDLE event) {
  return change_event(event, [](EventObject& e) { e.pulse_locked(); });
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCWSTR name) {
  HANDLE h = create_named(name, ObjectKind::kMutex, [] { return std::make_shared<MutexObject>(); });
  if (h && initial_owner && GetLastError() != ERROR_ALREADY_EXISTS) {
    auto m = find_as<MutexObject>(h, ObjectKind::kMutex);
    std::lock_guard lock(wait_mutex());
    m->acquire(GetCurrentThreadId(), 0);
  }
  return h;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name) {
  std::wstring w = wide_name(name);
  return CreateMutexW(attributes, initial_owner, name ? w.c_str() : nullptr);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = find_as<MutexObject>(mutex, ObjectKind::kMutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(wait_mutex());
  if (m->owner != GetCurrentThreadId() || m->recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->recursion == 0) {
    m->owner = 0;
    auto& owned = current_thread_object()->owned_mutexes;
    std::erase_if(owned, [&](const std::weak_ptr<MutexObject>& w) {
      auto p = w.lock();
      return !p || p == m;
    });
    notify_waiters_locked();
  }
  return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count,
                        LPCWSTR name) {
  if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return create_named(name, ObjectKind::kSemaphore, [&] {
    return std::make_shared<SemaphoreObject>(initial_count, maximum_count);
  });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                        LPCSTR name) {
  std::wstring w = wide_name(name);
  return CreateSemaphoreW(attributes, initial_count, maximum_count, name ? w.c_str() : nullptr);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count) {
  auto s = find_as<SemaphoreObject>(semaphore, ObjectKind::kSemaphore);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (release_count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(wait_mutex());
  if (release_count > s->max_count - s->count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previous_count) *previous_count = s->count;
  s->count += release_count;
  notify_waiters_locked();
  return TRUE;
}

// ---- Threads -------------------------------------------------------------------------------

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto self = std::make_shared<ThreadObject>();
  self->id = g_next_thread_id.fetch_add(4);
  self->start = start;
  self->parameter = parameter;
  self->suspend_count = (creation_flags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE h = insert_object(self);
  plat::Clock::instance().managed_thread_created();
  try {
    std::thread(thread_main, self).detach();
  } catch (const std::system_error&) {
    plat::Clock::instance().managed_thread_not_started();
    objects().remove(plat::from_handle(h));
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (thread_id) *thread_id = self->id;
  return h;
}

void ExitThread(DWORD exit_code) {
  if (t_created_by_us && t_self) throw ThreadExit{exit_code};
  pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = g_next_thread_id.fetch_add(4);
  return t_thread_id;
}

HANDLE GetCurrentThread() { return kCurrentThreadPseudo; }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentProcess() { return kCurrentProcessPseudo; }

static std::shared_ptr<ThreadObject> thread_of(HANDLE thread) {
  auto t = find_as<ThreadObject>(thread, ObjectKind::kThread);
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  auto t = thread_of(thread);
  if (!t) return FALSE;
  if (!exit_code) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(wait_mutex());
  *exit_code = t->exit_code;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  auto t = thread_of(thread);
  return t ? t->id : 0;
}

DWORD SuspendThread(HANDLE thread) {
  auto t = thread_of(thread);
  if (!t) return static_cast<DWORD>(-1);
  DWORD previous;
  {
    std::lock_guard lock(wait_mutex());
    if (t->ended) {
      SetLastError(ERROR_ACCESS_DENIED);
      return static_cast<DWORD>(-1);
    }
    previous = t->suspend_count++;
  }
  if (t == t_self) plat::pass_suspend_gate();
  return previous;
}

DWORD ResumeThread(HANDLE thread) {
  auto t = thread_of(thread);
  if (!t) return static_cast<DWORD>(-1);
  std::lock_guard lock(wait_mutex());
  DWORD previous = t->suspend_count;
  if (previous > 0 && --t->suspend_count == 0) notify_waiters_locked();
  return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto t = thread_of(thread);
  if (!t) return FALSE;
  bool valid = (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
               priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(wait_mutex());
  t->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto t = thread_of(thread);
  if (!t) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard lock(wait_mutex());
  return t->priority;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    // Nothing ever wakes this wait; it still counts as blocked for the virtual clock.
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock lock(m);
    plat::Clock::instance().wait_until(lock, cv, plat::kNoDeadline, [] { return false; });
  }
  if (milliseconds == 0)
    sched_yield();
  else
    plat::Clock::instance().sleep_ms(milliseconds);
  plat::pass_suspend_gate();
}

BOOL SwitchToThread() {
  sched_yield();
  return TRUE;
}

// ---- Thread-local storage ------------------------------------------------------------------

namespace {
constexpr DWORD kTlsSlots = 1088;
// Each allocation of a slot gets a new generation; a thread's value from an older generation
// reads as NULL, so a new slot is empty in every thread.
std::array<std::atomic<uint64_t>, kTlsSlots> g_tls_generation{};
std::mutex g_tls_mutex;
uint64_t g_tls_next_generation = 1;
struct TlsValue {
  uint64_t generation = 0;
  void* value = nullptr;
};
thread_local std::vector<TlsValue> t_tls;
}  // namespace

DWORD TlsAlloc() {
  std::lock_guard lock(g_tls_mutex);
  for (DWORD i = 0; i < kTlsSlots; ++i)
    if (g_tls_generation[i].load() == 0) {
      g_tls_generation[i].store(g_tls_next_generation++);
      return i;
    }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  std::lock_guard lock(g_tls_mutex);
  if (index >= kTlsSlots || g_tls_generation[index].load() == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_tls_generation[index].store(0);
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  uint64_t gen = index < kTlsSlots ? g_tls_generation[index].load() : 0;
  if (gen == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (index >= t_tls.size() || t_tls[index].generation != gen) return nullptr;
  return t_tls[index].value;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  uint64_t gen = index < kTlsSlots ? g_tls_generation[index].load() : 0;
  if (gen == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (index >= t_tls.size()) t_tls.resize(index + 1);
  t_tls[index] = {gen, value};
  return TRUE;
}

// ---- Critical sections ---------------------------------------------------------------------

struct CRITICAL_SECTION_IMPL {
  std::recursive_mutex mutex;
};

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->impl = new CRITICAL_SECTION_IMPL;
  section->owner_thread = 0;
  section->recursion_count = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete section->impl;
  section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  section->impl->mutex.lock();
  section->owner_thread = GetCurrentThreadId();
  ++section->recursion_count;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!section->impl->mutex.try_lock()) return FALSE;
  section->owner_thread = GetCurrentThreadId();
  ++section->recursion_count;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // Leaving a section the thread does not hold would corrupt the lock; it is ignored.
  if (section->recursion_count <= 0 || section->owner_thread != GetCurrentThreadId()) return;
  if (--section->recursion_count == 0) section->owner_thread = 0;
  section->impl->mutex.unlock();
}
