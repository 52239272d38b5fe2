/*
 * Turns the WM_TIMER messages of a hidden window into client calls and polls the cursor on behalf
 * of the tracked objects. The outer Timer owns a Win::Timer, and the tracker is itself the client
 * of such a Timer. On each tick it reads the cursor in screen coordinates and, by mode, runs the
 * hover or the pressed poll. The polls and ReleasePressed walk the entries without the mutex, so
 * they belong on the thread that changes the list.
 */
#include "Framework/Win/InterfaceTimers.h"

#include "Framework/Win/TimerThreads.h"
#include "QZPlatform.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr UINT kTrackerIntervalMs = 100;

}  // namespace

namespace Win {

Timer::Timer(ITimerClient* client, UINT interval_ms) : client_(client), interval_(interval_ms) {
  // Without a parent the window is top-level and so is sent WM_ACTIVATEAPP, on which the pausing
  // in HandleMessage depends.
  window_ = CreateWindowExW(0, L"STATIC", L"", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr, TWIN_QZGlobals::ghInstance,
                            nullptr);
  if (window_) Subclass(window_);
  SetTimer(window_, id_, interval_, nullptr);
}

Timer::~Timer() {
  if (window_) {
    KillTimer(window_, id_);
    // Unhooked first, so that the messages DestroyWindow sends no longer reach an object being
    // destroyed.
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
}

bool Timer::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  if (message == WM_ACTIVATEAPP) {
    // Setting a timer under the same id replaces the running one, so repeated activation never
    // doubles the ticks.
    if (wparam != 0)
      SetTimer(window, id_, interval_, nullptr);
    else
      KillTimer(window, id_);
  } else if (message == WM_TIMER && wparam == id_) {
    if (client_) client_->OnTimer();
  }
  return false;
}

}  // namespace Win

Timer::Timer(ITimerClient* client, UINT interval_ms) : impl_(new Win::Timer(client, interval_ms)) {}

Timer::~Timer() { delete impl_; }

MouseOverTracker::MouseOverTracker() = default;

MouseOverTracker* MouseOverTracker::Instance() {
  static MouseOverTracker* tracker = new Win::MouseOverTracker();
  return tracker;
}

// Left 10 with width 20 covers 10 to 30, so rectangles that touch share an edge.
bool MouseOverTracker::Contains(const Entry& e, const LongPoint& p) {
  // Both edges count.
  return e.left <= p.h && p.h <= e.left + e.width && e.top <= p.v && p.v <= e.top + e.height;
}

void MouseOverTracker::Add(IMouseTrackedObject* object) {
  {
    std::lock_guard<std::mutex> lock(entriesMutex_);
    entries_.push_back(Entry{object});
  }
  // The ticks arrive on the thread that adds the first entry, which must therefore run a message
  // loop.
  if (!timer_) timer_ = std::make_unique<Timer>(this, kTrackerIntervalMs);
}

void MouseOverTracker::Remove(IMouseTrackedObject* object) {
  std::lock_guard<std::mutex> lock(entriesMutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->object == object) {
      entries_.erase(it);
      // The iterator is invalid after the erase, so the loop must not go on.
      return;
    }
  }
}

void MouseOverTracker::SetBounds(IMouseTrackedObject* object, int32_t left, int32_t top, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(entriesMutex_);
  for (Entry& e : entries_) {
    if (e.object == object) {
      e.left = left;
      e.top = top;
      e.width = width;
      e.height = height;
      return;
    }
  }
}

bool MouseOverTracker::IsPressedOverAny() {
  if (!IsPrimaryButtonDown()) return false;
  LongPoint point;
  GetCursorPos(point);
  std::lock_guard<std::mutex> lock(entriesMutex_);
  for (const Entry& e : entries_)
    if (Contains(e, point)) return true;
  return false;
}

void MouseOverTracker::ReleasePressed() {
  // The mutex is not taken after this: a thread suspended while holding it could never release it.
  HiResTriggerThreadTimer::SuspendAllThreads();
  for (Entry& e : entries_) {
    if (!e.pressed) continue;
    e.object->OnPressReleased();
    e.pressed = false;
  }
  HiResTriggerThreadTimer::ResumeAllThreads();
}

void MouseOverTracker::OnTimer() {
  LongPoint point;
  GetCursorPos(point);
  if (mode == kPressedMode)
    PollPressed(point);
  else if (mode == kHoverMode)
    PollHover(point);
}

// At most one object is entered per poll. If the cursor lands on two overlapping entries, the
// first is told now and the second on the next tick, once the first reports the cursor inside.
void MouseOverTracker::PollHover(const LongPoint& point) {
  bool entered_one = false;
  for (Entry& e : entries_) {
    if (!e.object->IsShown()) continue;
    if (!Contains(e, point)) {
      if (e.object->IsMouseInside()) e.object->OnMouseLeave();
    } else if (!entered_one && !e.object->IsMouseInside()) {
      e.object->OnMouseEnter();
      entered_one = true;
    }
  }
}

// OnPressedOver repeats on each tick over the entry; the flag outlasts the cursor's leaving, until
// ReleasePressed.
void MouseOverTracker::PollPressed(const LongPoint& point) {
  for (Entry& e : entries_) {
    if (!e.object->IsShown() || !Contains(e, point)) continue;
    e.object->OnPressedOver();
    e.pressed = true;
  }
}

namespace Win {

void MouseOverTracker::GetCursorPos(LongPoint& point) {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  point.h = p.x;
  point.v = p.y;
}

bool MouseOverTracker::IsPrimaryButtonDown() {
  // GetAsyncKeyState reports the physical buttons, so the swap setting has to be applied here.
  const int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

}  // namespace Win

}  // namespace Vantyr::Brisal::Framework
