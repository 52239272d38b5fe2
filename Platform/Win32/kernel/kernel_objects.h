// Kernel objects inside the layer: the one handle table, the wait lock and what a waitable
// object answers to a wait. Not for callers outside the kernel layer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "handles.h"
#include "win32_types.h"

namespace plat::kernel {

enum class ObjectKind { kEvent, kMutex, kSemaphore, kThread, kFile, kFind };

struct KernelObject {
  explicit KernelObject(ObjectKind k) : kind(k) {}
  virtual ~KernelObject() = default;
  const ObjectKind kind;

  // All four run with wait_mutex() held. begin_wait's result is handed back to the others; an
  // event uses it to tell pulses that happened during this wait from older ones.
  virtual bool waitable() const { return false; }
  virtual uint64_t begin_wait() { return 0; }
  virtual void end_wait() {}
  virtual bool ready(DWORD /*thread_id*/, uint64_t /*token*/) const { return false; }
  // True when the acquired object was abandoned (a mutex whose owner ended holding it).
  virtual bool acquire(DWORD /*thread_id*/, uint64_t /*token*/) { return false; }
};

HandleTable<KernelObject>& objects();
HANDLE insert_object(std::shared_ptr<KernelObject> object);
// The object behind a handle (GetCurrentThread's pseudo handle included), or null.
std::shared_ptr<KernelObject> find_object(HANDLE handle);

template <typename T>
std::shared_ptr<T> find_as(HANDLE handle, ObjectKind kind) {
  std::shared_ptr<KernelObject> o = find_object(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(o);
}

// Guards the state of every waitable object; waiters sleep on wait_cv().
std::mutex& wait_mutex();
std::condition_variable& wait_cv();
// After a change of waitable state, with wait_mutex() held.
void notify_waiters_locked();

struct EventObject : KernelObject {
  EventObject(bool manual, bool initial)
      : KernelObject(ObjectKind::kEvent), manual_reset(manual), signalled(initial) {}
  bool waitable() const override { return true; }
  uint64_t begin_wait() override {
    ++waiting;
    return pulse_generation;
  }
  void end_wait() override { --waiting; }
  bool ready(DWORD, uint64_t token) const override {
    return signalled || (token < pulse_generation && (manual_reset || pulse_tokens > 0));
  }
  bool acquire(DWORD, uint64_t) override {
    if (manual_reset) return false;
    if (signalled)
      signalled = false;
    else if (pulse_tokens > 0)
      --pulse_tokens;
    return false;
  }
  // With wait_mutex() held.
  void set_locked() { signalled = true; }
  void pulse_locked() {
    if (waiting > 0) {
      ++pulse_generation;
      pulse_tokens = manual_reset ? 0 : 1;
    }
    signalled = false;
  }

  const bool manual_reset;
  bool signalled;
  int waiting = 0;
  uint64_t pulse_generation = 0;
  int pulse_tokens = 0;
};

std::shared_ptr<EventObject> find_event(HANDLE handle);
// Sets or pulses an event from inside the layer (I/O completion, timers).
void set_event(const std::shared_ptr<EventObject>& event);
void pulse_event(const std::shared_ptr<EventObject>& event);

// Starts a managed thread of the layer's own (I/O workers, the timer service); false when the
// system could not make it, which leaves the count of managed threads as it was.
bool start_service_thread(void (*body)(void*), void* argument);

// errno of a failed call on path → Win32 error; ENOENT with the folder missing is
// ERROR_PATH_NOT_FOUND, as the original tells the two apart.
DWORD error_for_path(int err, const std::string& path);
// GetDriveType's answer for a root (test overrides included).
UINT drive_type_for(const std::string& root);
// Seconds and nanoseconds since 1970 as 100 ns units since 1601.
FILETIME filetime_from_timespec(const timespec& ts);
// The module layer's answer for a module handle, "" when none.
std::string module_path(HMODULE module);

}  // namespace plat::kernel
