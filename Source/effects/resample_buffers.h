// What the scaling paths share: row buffers taken from the block allocator and given back on
// every exit, the packed fields of the integer kinds, and float values carried in 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The packed fields that the integer kinds interpolate each on its own.
struct ResampleFields {
  int count;
  int shift[4];
  int32_t max;
};

// Kind 4: the mask byte; kind 5: three 10-bit fields; kind 0 (and any other): four 8-bit channels.
inline ResampleFields resample_fields_of(int32_t kind) {
  if (kind == 4) return {1, {24, 0, 0, 0}, 255};
  if (kind == 5) return {3, {0, 10, 20, 0}, 1023};
  return {4, {0, 8, 16, 24}, 255};
}

inline float resample_float(uint32_t v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

inline uint32_t resample_float_bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}
