// Puts a test's value into one slot of a fault-injection table (or any other variable) and the
// value it had back when the scope ends, so that a failing test cannot leave a neighbour broken
// for the tests after it.
//
//   ScopedOverride no_memory(tool_faults().new_tool, [](int16_t) -> CTool* { return nullptr; });
#pragma once

#include <utility>

namespace testkit {

template <class T>
class ScopedOverride {
 public:
  template <class U>
  ScopedOverride(T& slot, U&& value) : slot_(slot), saved_(std::move(slot)) {
    slot_ = std::forward<U>(value);
  }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;
  ~ScopedOverride() { slot_ = std::move(saved_); }

 private:
  T& slot_;
  T saved_;
};

template <class T, class U>
ScopedOverride(T&, U&&) -> ScopedOverride<T>;

}  // namespace testkit
