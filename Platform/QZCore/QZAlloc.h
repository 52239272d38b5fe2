// The core heap: the one heap of the program's objects.
//
// Every routine answers null on failure and never throws, so the program's global operator new
// (built on the QZnew* family) can decide itself what a failure means. A block may be allocated
// through one routine of the family and released through another: they share one heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QZHeapStatistics.h"

void* QZmalloc(size_t size);
void QZfree(void* block);
// Keeps the contents up to the smaller size; null (and the old block untouched) on failure.
void* QZrealloc(void* block, size_t size);

void* QZmemcpy(void* destination, const void* source, size_t n);
void* QZmemmove(void* destination, const void* source, size_t n);
void* QZmemfill(void* destination, size_t n, uint8_t value);

void* QZnewMalloc(size_t size);
void QZdeleteFree(void* block);
void* QZnewArrayMalloc(size_t size);
void QZdeleteArrayFree(void* block);

QZHeapStatistics QZHeapStats();
// Size of a live block, as requested (0 for null).
size_t QZBlockSize(const void* block);
