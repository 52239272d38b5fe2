// Row buffers of one scaling run, taken from the block allocator and given back on every exit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tbx_memory.h"

template <typename T>
class ResampleBuffer {
 public:
  explicit ResampleBuffer(int64_t count)
      : data_(count > 0 && count * static_cast<int64_t>(sizeof(T)) <= INT32_MAX
                  ? reinterpret_cast<T*>(tbx_alloc_block(static_cast<int32_t>(count * sizeof(T))))
                  : nullptr) {}
  ~ResampleBuffer() {
    if (data_) tbx_free_block(data_);
  }
  ResampleBuffer(const ResampleBuffer&) = delete;
  ResampleBuffer& operator=(const ResampleBuffer&) = delete;
  explicit operator bool() const { return data_ != nullptr; }
  T* get() const { return data_; }
  T& operator[](int64_t i) const { return data_[i]; }

 private:
  T* data_;
};
