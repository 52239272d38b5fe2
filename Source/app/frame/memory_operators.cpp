// The program's global allocation operators: every object of the program comes from the core
// library's heap. A failed allocation throws std::bad_alloc, as the standard containers and
// strings rely on (returning null from a throwing operator new is undefined); code that must
// test for null uses the core allocator itself or the nothrow form.
#include <cstddef>
#include <new>

#include "QZAlloc.h"

void* operator new(std::size_t size) {
  if (void* block = QZnewMalloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  if (void* block = QZnewArrayMalloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return QZnewMalloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return QZnewArrayMalloc(size ? size : 1); }

void operator delete(void* block) noexcept { QZdeleteFree(block); }
void operator delete[](void* block) noexcept { QZdeleteArrayFree(block); }
void operator delete(void* block, std::size_t) noexcept { QZdeleteFree(block); }
void operator delete[](void* block, std::size_t) noexcept { QZdeleteArrayFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { QZdeleteFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { QZdeleteArrayFree(block); }
