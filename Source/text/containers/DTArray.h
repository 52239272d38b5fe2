// A growable array of fixed-size, trivially copyable elements in one core-heap block. The
// flags word decides how it grows: proportional growth adds at most a fifth of the count plus
// one, capped by the step bits; zero-fill keeps new and vacated slots zeroed; a fixed array
// works in a block it does not own and never grows. Growth failures leave the array as it was.
#pragma once

#include <cstdint>
#include <type_traits>

#include "QZAlloc.h"

constexpr uint32_t kDTArrayProportional = 0x80000000u;
constexpr uint32_t kDTArrayLive = 0x20000000u;
constexpr uint32_t kDTArrayZeroFill = 0x10000000u;
constexpr uint32_t kDTArrayFixed = 0x08000000u;
constexpr uint32_t kDTArrayStepMask = 0x07FFFFFFu;

// The flags the text engine's arrays are made with: proportional, live and zero-filled, each
// growth adding at most 128 KiB.
template <typename T>
constexpr uint32_t dt_array_default_flags() {
  return kDTArrayProportional | kDTArrayLive | kDTArrayZeroFill | static_cast<uint32_t>(131072 / sizeof(T));
}

// The release shared by every element type: the block goes unless the array does not own it.
struct DTArrayBase {
  uint32_t count = 0;
  uint32_t capacity = 0;
  uint32_t flags = 0;
  void* block = nullptr;

  void Release() {
    if (!(flags & kDTArrayLive)) return;
    if (flags & kDTArrayFixed) {
      count = 0;
    } else if (capacity != 0) {
      count = 0;
      QZfree(block);
      capacity = 0;
      block = nullptr;
    }
    flags &= ~kDTArrayLive;
  }
};

template <typename T>
class DTArray : public DTArrayBase {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  explicit DTArray(uint32_t array_flags = dt_array_default_flags<T>()) { flags = array_flags | kDTArrayLive; }
  // Works in a block it neither resizes nor frees.
  DTArray(T* fixed_block, uint32_t slots, uint32_t array_flags) {
    flags = array_flags | kDTArrayLive | kDTArrayFixed;
    block = fixed_block;
    capacity = slots;
  }
  DTArray(const DTArray&) = delete;
  DTArray& operator=(const DTArray&) = delete;
  ~DTArray() { Release(); }

  uint32_t Count() const { return count; }
  uint32_t Capacity() const { return capacity; }
  T* Data() { return static_cast<T*>(block); }
  const T* Data() const { return static_cast<const T*>(block); }
  T& operator[](uint32_t i) { return Data()[i]; }
  const T& operator[](uint32_t i) const { return Data()[i]; }
  T* begin() { return Data(); }
  T* end() { return Data() + count; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + count; }

  // The most slots one growth adds now.
  uint32_t GrowthStep() const {
    uint32_t n = flags & kDTArrayStepMask;
    if (flags & kDTArrayProportional) {
      const auto proportional = static_cast<uint32_t>(count * 0.2) + 1;
      if (proportional < n) n = proportional;
    }
    return n;
  }

  bool Append(const T& element) {
    const uint32_t n = GrowthStep();
    if (count == capacity && n > 0) {
      if ((flags & kDTArrayFixed) || !Reallocate(capacity + n)) return false;
    }
    if (capacity < count + 1) {
      if ((flags & kDTArrayFixed) || !Reallocate(count + 1)) return false;
    }
    Data()[count++] = element;
    return true;
  }

  // 1 when the element went in within the elements in use; 0 when it was placed beyond the end
  // (the slots between keep what the block holds) or the array could not grow.
  int32_t InsertAt(uint32_t index, const T& element) {
    const uint32_t needed = index > count ? index + 1 : count + 1;
    if (capacity < needed) {
      const uint32_t n = GrowthStep();
      if (n == 0 || (flags & kDTArrayFixed)) return 0;
      if (!Reallocate((needed + n - 1) / n * n)) return 0;
    }
    if (index > count) {
      count = index + 1;
      Data()[index] = element;
      return 0;
    }
    ++count;
    if (count - 1 > index) QZmemmove(Data() + index + 1, Data() + index, (count - 1 - index) * sizeof(T));
    if (flags & kDTArrayZeroFill) QZmemfill(Data() + index, sizeof(T), 0);
    Data()[index] = element;
    return 1;
  }

  void RemoveAt(uint32_t index, uint32_t k) {
    if (index >= count) return;
    if (k > count - index) k = count - index;
    const uint32_t after = count - index - k;
    if (after > 0) QZmemmove(Data() + index, Data() + index + k, after * sizeof(T));
    if (flags & kDTArrayZeroFill) QZmemfill(Data() + count - k, k * sizeof(T), 0);
    count -= k;
  }

  void RemoveAll() {
    if ((flags & kDTArrayZeroFill) && count > 0) QZmemfill(Data(), count * sizeof(T), 0);
    count = 0;
  }

 private:
  bool Reallocate(uint32_t slots) {
    if (slots == 0) {
      QZfree(block);
      block = nullptr;
      capacity = 0;
      return true;
    }
    void* fresh = QZmalloc(static_cast<size_t>(slots) * sizeof(T));
    if (!fresh) return false;
    const uint32_t kept = capacity < slots ? capacity : slots;
    if (kept > 0) QZmemcpy(fresh, block, static_cast<size_t>(kept) * sizeof(T));
    if ((flags & kDTArrayZeroFill) && slots > capacity)
      QZmemfill(static_cast<T*>(fresh) + capacity, static_cast<size_t>(slots - capacity) * sizeof(T), 0);
    QZfree(block);
    block = fresh;
    capacity = slots;
    return true;
  }
};
