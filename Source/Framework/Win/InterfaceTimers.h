// Slow, regular ticks on the interface thread itself (the mouse-over tracker's ten a second, the
// layers palette's one a second): each Timer owns a hidden window whose WM_TIMER messages call
// the client. The timer pauses while another application is the active one.
#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "Framework/Win/SubclassHelper.h"
#include "QZLongPoint.h"

namespace Vantyr::Brisal::Framework {

class ITimerClient {
 public:
  virtual ~ITimerClient() = default;
  virtual void OnTimer() = 0;
};

// The implementation a Timer holds.
class ITimerImpl {
 public:
  virtual ~ITimerImpl() = default;
};

namespace Win {

class Timer : public SubclassHelper, public ITimerImpl {
 public:
  static constexpr UINT_PTR kTimerId = 5679401;

  // A hidden, never shown top-level window that starts ticking at once.
  Timer(ITimerClient* client, UINT interval_ms);
  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return nullptr; }
  // Ticks call the client; activation of the application starts the timer again and its
  // deactivation stops it. Every message also reaches the window's own procedure.
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  ~Timer() override;

  UINT Interval() const { return interval_; }

 private:
  ITimerClient* client_;
  HWND window_ = nullptr;
  UINT_PTR id_ = kTimerId;
  UINT interval_;
};

}  // namespace Win

class Timer {
 public:
  Timer(ITimerClient* client, UINT interval_ms);
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  ITimerImpl* Implementation() const { return impl_; }

 private:
  ITimerImpl* impl_;
};

// What the mouse-over tracker drives: the object keeps its own record of having the cursor.
class IMouseTrackedObject {
 public:
  virtual ~IMouseTrackedObject() = default;
  virtual bool IsShown() = 0;
  virtual bool IsMouseInside() = 0;
  virtual void OnPressedOver() = 0;
  virtual void OnPressReleased() = 0;
  virtual void OnMouseEnter() = 0;
  virtual void OnMouseLeave() = 0;
};

// Polls the cursor every 100 ms: in hover mode (1) it tells objects that the cursor entered or
// left their screen rectangle, in pressed mode (0, while a tool's button is down on the canvas)
// that a press covers them; ReleasePressed tells the covered ones once that it is over.
class MouseOverTracker : public ITimerClient {
 public:
  struct Entry {
    IMouseTrackedObject* object;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool pressed = false;
  };
  static constexpr int32_t kPressedMode = 0;
  static constexpr int32_t kHoverMode = 1;

  // The process-wide tracker, made on first use and never destroyed.
  static MouseOverTracker* Instance();

  void OnTimer() override;
  virtual void GetCursorPos(LongPoint& point) = 0;
  virtual bool IsPrimaryButtonDown() = 0;

  // Appends an entry (also for an object already there) with an empty rectangle.
  void Add(IMouseTrackedObject* object);
  // The first entry of the object only.
  void Remove(IMouseTrackedObject* object);
  void SetBounds(IMouseTrackedObject* object, int32_t left, int32_t top, int32_t width, int32_t height);
  // With the primary button down: whether the cursor lies in any entry, shown or not. Safe from
  // any thread (palette fades ask from their workers).
  bool IsPressedOverAny();
  // Tells every covered entry once that the press is over, the timer threads suspended meanwhile.
  void ReleasePressed();
  void PollHover(const LongPoint& point);
  void PollPressed(const LongPoint& point);

  int32_t mode = kHoverMode;
  const std::list<Entry>& Entries() const { return entries_; }

 protected:
  MouseOverTracker();

 private:
  static bool Contains(const Entry& entry, const LongPoint& point);
  std::list<Entry> entries_;
  // Held by the interface thread while it changes the entries and by any thread reading them
  // off the interface thread; never while an object is called.
  std::mutex entriesMutex_;
  // The 100 ms poll, started by the first entry: until an object is tracked a poll finds nothing
  // to tell, and a program without tracked objects is not woken ten times a second for it.
  std::unique_ptr<Timer> timer_;
};

namespace Win {

class MouseOverTracker : public Framework::MouseOverTracker {
 public:
  MouseOverTracker() = default;
  void GetCursorPos(LongPoint& point) override;
  // The right button when the system swaps the buttons, else the left one.
  bool IsPrimaryButtonDown() override;
};

}  // namespace Win

}  // namespace Vantyr::Brisal::Framework
