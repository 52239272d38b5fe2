// Moves one float of an object of class C from a start value to an end value over a time: a
// background timer ticks every 41 ms, each tick calls C's step operation with the value for the
// elapsed time, and when the time is up C's finish operation receives the end value. Each timer
// owns one worker thread and one hidden dispatcher window for its whole life.
//
// The animation record is shared between the interface thread (Start, Stop) and the worker (the
// ticks) under a mutex that the worker never holds while it waits for the interface thread. A
// generation, raised by every Start and Stop, lets a finish that was already on its way for an
// animation that has since been replaced or stopped arrive without effect.
#pragma once

#include <cstdint>
#include <mutex>

#include "Framework/Win/TimerThreads.h"
#include "kernel_time.h"

namespace Vantyr::Brisal::Framework {

// Steps through the dispatcher on the interface thread (otherwise on the worker).
constexpr uint32_t kAnimateStepsOnInterfaceThread = 1;
// The finish through the dispatcher on the interface thread, and a start whose duration is not
// positive finishing at once.
constexpr uint32_t kAnimateFinishOnInterfaceThread = 2;

template <typename C, typename V>
class AnimationTimerImplement {
 public:
  using StepOperation = bool (C::*)(V);
  using FinishOperation = void (C::*)(V);

  class AnimatedData : public ICallDispatcherCallback {
   public:
    // One step: false once the time is up or the step asks to end.
    // The step runs under the record's lock, so a Stop returns only once no step is under way.
    bool Run() override {
      std::lock_guard<std::mutex> lock(mutex);
      if (!active) return false;
      const double t = (static_cast<double>(GetTickCount()) - startTime) / (static_cast<double>(duration) * 1000.0);
      if (t >= 1.0) return false;
      if (!step) return true;
      if (!target) return false;
      return (target->*step)(static_cast<V>(from + t * (to - from)));
    }
    // The finish, unless the animation it ends has been replaced or stopped since.
    bool RunAlternate() override {
      C* finish_target = nullptr;
      V end{};
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (finishing != generation || !finish) return false;
        finish_target = target;
        end = to;
      }
      if (!finish_target) return false;
      (finish_target->*finish)(end);
      return true;
    }

    uint32_t flags = 0;
    StepOperation step = nullptr;
    FinishOperation finish = nullptr;
    V from{};
    V to{};
    double startTime = 0.0;
    float duration = 0.0f;
    C* target = nullptr;
    std::mutex mutex;
    bool active = false;
    uint64_t generation = 0;
    // The generation whose finish a tick has sent on its way.
    uint64_t finishing = UINT64_MAX;
  };

  AnimationTimerImplement(uint32_t flags, StepOperation step, FinishOperation finish) {
    data.flags = flags;
    data.step = step;
    data.finish = finish;
  }
  virtual ~AnimationTimerImplement() = default;
  AnimationTimerImplement(const AnimationTimerImplement&) = delete;
  AnimationTimerImplement& operator=(const AnimationTimerImplement&) = delete;

  virtual C* GetTarget() { return dynamic_cast<C*>(this); }

  // Ends the animation under way without its finish.
  void Stop() {
    std::lock_guard<std::mutex> lock(data.mutex);
    timer.Stop();
    data.active = false;
    ++data.generation;
  }

  bool Running() const { return timer.TimerId() != 0; }

  int32_t interval = 41;
  // Outlives the worker, which the timer's destruction joins.
  AnimatedData data;
  HiResTriggerThreadTimer timer;
  // Destroyed first: a worker waiting in a dispatch is let go when its window goes.
  CallDispatcher dispatcher;
};

template <typename C, typename V>
class AnimationTimer : public AnimationTimerImplement<C, V> {
  using Base = AnimationTimerImplement<C, V>;

 public:
  AnimationTimer(C* owner, uint32_t flags, typename Base::StepOperation step, typename Base::FinishOperation finish)
      : Base(flags, step, finish), target(owner) {}

  C* GetTarget() override { return target; }

  // Begins an animation, replacing one under way (which then gets no finish).
  void Start(V from, V to, float duration) {
    typename Base::AnimatedData& d = this->data;
    bool finish_now = false;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      this->timer.Stop();
      ++d.generation;
      d.from = from;
      d.to = to;
      d.target = GetTarget();
      d.startTime = static_cast<double>(GetTickCount());
      d.duration = duration;
      d.active = true;
      if (!(duration > 0.0f) && (d.flags & kAnimateFinishOnInterfaceThread)) {
        finish_now = true;
      } else if (!this->timer.Start(this->interval, reinterpret_cast<DWORD_PTR>(this), &AnimationTimer::OnTick)) {
        // Timers are switched off: the end value at once.
        finish_now = true;
      }
    }
    if (finish_now) {
      std::lock_guard<std::mutex> lock(d.mutex);
      d.active = false;
    }
    if (finish_now && d.finish && d.target) (d.target->*d.finish)(to);
  }

  // The worker's tick.
  static void OnTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<AnimationTimer*>(user);
    typename Base::AnimatedData& d = self->data;
    uint64_t generation = 0;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      generation = d.generation;
    }
    bool more = false;
    if (d.flags & kAnimateStepsOnInterfaceThread)
      more = self->dispatcher.Dispatch(&d, false);
    else
      more = d.Run();
    if (more) return;
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      // A Start or Stop since this tick began owns the timer now.
      if (d.generation != generation) return;
      self->timer.Stop();
      d.active = false;
      d.finishing = generation;
    }
    if (d.flags & kAnimateFinishOnInterfaceThread)
      self->dispatcher.Dispatch(&d, true);
    else
      d.RunAlternate();
  }

  C* target;
};

}  // namespace Vantyr::Brisal::Framework
