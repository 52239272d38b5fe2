// Handle tables with generation counters.
//
// A handle value encodes a slot index and the slot's generation, so a handle kept after its
// object was destroyed is detected (IsWindow is false, calls fail with an invalid-handle error)
// even when the slot has been reused. No handle value is ever <= 31: code written for the
// original platform treats small values as load failures.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

// Bits 0..3 carry the table's kind tag, so handles of different tables never collide.
// Bits 4..31 hold slot index + 2 (so the value is >= 32), bits 32..63 the generation.
constexpr uintptr_t kHandleKindBits = 4;

inline uintptr_t encode_handle(unsigned kind, uint32_t index, uint32_t generation) {
  return (static_cast<uintptr_t>(generation) << 32) |
         (static_cast<uintptr_t>(index + 2) << kHandleKindBits) | (kind & 0xF);
}

enum HandleKind : unsigned {
  kKindWindow = 1,
  kKindKernel = 2,   // events, files, threads, mutexes
  kKindGdi = 3,      // DCs, brushes, pens, fonts, bitmaps, regions
  kKindMenu = 4,
  kKindModule = 5,
  kKindRegistry = 6,
  kKindGlobal = 7,   // movable global memory blocks
  kKindIcon = 8,     // icons and cursors
  kKindHook = 9,
  kKindMonitor = 10,
  kKindAccel = 11,
  kKindDeferPos = 12,
  kKindResource = 13,
  kKindOther = 14,
  kKindImageList = 15,
};

// Thread-safe table of owned objects addressed by generation-checked handles.
template <typename T>
class HandleTable {
 public:
  explicit HandleTable(unsigned kind) : kind_(kind) {}

  uintptr_t insert(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.object = std::move(object);
    return encode_handle(kind_, index, s.generation);
  }

  std::shared_ptr<T> get(uintptr_t handle) const {
    std::lock_guard lock(mutex_);
    const Slot* s = find(handle);
    return s ? s->object : nullptr;
  }

  // Removes the object; the slot's generation moves on so the old handle stays invalid.
  std::shared_ptr<T> remove(uintptr_t handle) {
    std::lock_guard lock(mutex_);
    Slot* s = const_cast<Slot*>(find(handle));
    if (!s) return nullptr;
    std::shared_ptr<T> out = std::move(s->object);
    s->object.reset();
    ++s->generation;
    free_.push_back(static_cast<uint32_t>(s - slots_.data()));
    return out;
  }

  bool contains(uintptr_t handle) const { return get(handle) != nullptr; }

  template <typename F>
  void for_each(F&& f) const {
    std::vector<std::shared_ptr<T>> all;
    {
      std::lock_guard lock(mutex_);
      for (const Slot& s : slots_)
        if (s.object) all.push_back(s.object);
    }
    for (auto& o : all) f(o);
  }

  static bool has_kind(uintptr_t handle, unsigned kind) {
    return handle > 31 && (handle & 0xF) == kind;
  }

 private:
  struct Slot {
    std::shared_ptr<T> object;
    uint32_t generation = 1;
  };

  const Slot* find(uintptr_t handle) const {
    if ((handle & 0xF) != kind_) return nullptr;
    uint32_t index = static_cast<uint32_t>((handle >> kHandleKindBits) & 0x0FFFFFFF);
    uint32_t generation = static_cast<uint32_t>(handle >> 32);
    if (index < 2) return nullptr;
    index -= 2;
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.object || s.generation != generation) return nullptr;
    return &s;
  }

  unsigned kind_;
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

template <typename H>
inline H to_handle(uintptr_t v) {
  return reinterpret_cast<H>(v);
}
template <typename H>
inline uintptr_t from_handle(H h) {
  return reinterpret_cast<uintptr_t>(h);
}

}  // namespace plat
