#include "QZAlloc.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its requested size in front of it, so statistics and QZBlockSize need no
// side table; the header keeps the user block 16-byte aligned like malloc's own.
constexpr size_t kHeader = 16;
// Requests above this are refused outright: no sane caller asks for more, and it keeps the
// header arithmetic far from overflow.
constexpr size_t kLargest = SIZE_MAX / 4;

std::atomic<size_t> g_blocks{0};
std::atomic<size_t> g_bytes{0};

size_t* header_of(void* block) {
  return reinterpret_cast<size_t*>(static_cast<unsigned char*>(block) - kHeader);
}

void* allocate(size_t size) {
  if (size > kLargest) return nullptr;
  void* raw = std::malloc(size + kHeader);
  if (!raw) return nullptr;
  *static_cast<size_t*>(raw) = size;
  g_blocks.fetch_add(1);
  g_bytes.fetch_add(size);
  return static_cast<unsigned char*>(raw) + kHeader;
}

void release(void* block) {
  if (!block) return;
  size_t* h = header_of(block);
  g_blocks.fetch_sub(1);
  g_bytes.fetch_sub(*h);
  std::free(h);
}

}  // namespace

void* QZmalloc(size_t size) { return allocate(size); }
void QZfree(void* block) { release(block); }

void* QZrealloc(void* block, size_t size) {
  if (!block) return allocate(size);
  if (size > kLargest) return nullptr;
  size_t* h = header_of(block);
  size_t old = *h;
  void* raw = std::realloc(h, size + kHeader);
  if (!raw) return nullptr;
  *static_cast<size_t*>(raw) = size;
  g_bytes.fetch_add(size);
  g_bytes.fetch_sub(old);
  return static_cast<unsigned char*>(raw) + kHeader;
}

void* QZmemcpy(void* destination, const void* source, size_t n) {
  // Callers have passed overlapping ranges before; moving is always correct.
  return n ? std::memmove(destination, source, n) : destination;
}
void* QZmemmove(void* destination, const void* source, size_t n) {
  return n ? std::memmove(destination, source, n) : destination;
}
void* QZmemfill(void* destination, size_t n, uint8_t value) {
  return n ? std::memset(destination, value, n) : destination;
}

void* QZnewMalloc(size_t size) { return allocate(size); }
void QZdeleteFree(void* block) { release(block); }
void* QZnewArrayMalloc(size_t size) { return allocate(size); }
void QZdeleteArrayFree(void* block) { release(block); }

QZHeapStatistics QZHeapStats() { return {g_blocks.load(), g_bytes.load()}; }

size_t QZBlockSize(const void* block) {
  if (!block) return 0;
  return *header_of(const_cast<void*>(block));
}
