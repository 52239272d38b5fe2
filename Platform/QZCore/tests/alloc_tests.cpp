/*
 * Checks what callers may rely on in the allocation routines: one heap with common counters, null
 * on failure, resizing that keeps contents, and copies that tolerate overlap. The counters are
 * compared with a snapshot taken when the test starts, so blocks already held elsewhere do not
 * disturb it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "QZAlloc.h"

namespace {

TEST(QZAlloc, BlocksOfEveryRoutineShareOneHeap) {
  QZHeapStatistics before = QZHeapStats();
  void* a = QZmalloc(100);
  void* b = QZnewMalloc(200);
  void* c = QZnewArrayMalloc(300);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(QZHeapStats().live_blocks, before.live_blocks + 3);
  // 100 + 200 + 300: the counter adds up the sizes asked for, without rounding or bookkeeping.
  EXPECT_EQ(QZHeapStats().live_bytes, before.live_bytes + 600);
  // Released through another routine of the family than the one that made it.
  QZdeleteArrayFree(a);
  QZfree(b);
  QZdeleteFree(c);
  EXPECT_EQ(QZHeapStats().live_blocks, before.live_blocks);
  EXPECT_EQ(QZHeapStats().live_bytes, before.live_bytes);
}

TEST(QZAlloc, FailureIsNullNotAnException) {
  EXPECT_EQ(QZmalloc(SIZE_MAX), nullptr);
  // Sizes this close to the limit catch wrapping arithmetic: adding 16 to SIZE_MAX - 8 would give
  // 7, a request that succeeds.
  EXPECT_EQ(QZnewMalloc(SIZE_MAX - 8), nullptr);
  EXPECT_EQ(QZnewArrayMalloc(SIZE_MAX / 2), nullptr);
  void* p = QZmalloc(16);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 16);
  // A refused resize leaves the old block and its contents alone.
  EXPECT_EQ(QZrealloc(p, SIZE_MAX), nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(p)[15], 0x5A);
  QZfree(p);
  QZfree(nullptr);
}

TEST(QZAlloc, ReallocKeepsContentsAndAlignment) {
  auto* p = static_cast<unsigned char*>(QZmalloc(10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i);
  p = static_cast<unsigned char*>(QZrealloc(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(QZBlockSize(p), 100000u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], i);
  p = static_cast<unsigned char*>(QZrealloc(p, 3));
  EXPECT_EQ(p[2], 2);
  QZfree(p);
  void* fresh = QZrealloc(nullptr, 8);  // like malloc
  EXPECT_NE(fresh, nullptr);
  QZfree(fresh);
}

TEST(QZAlloc, MemRoutinesHandleOverlap) {
  char buf[16] = "abcdefghij";
  // A plain forward copy would reread bytes it had just overwritten and leave "abababahij".
  QZmemmove(buf + 2, buf, 5);
  EXPECT_STREQ(buf, "ababcdehij");
  QZmemcpy(buf, buf + 1, 4);  // overlapping on purpose
  EXPECT_STREQ(buf, "babccdehij");
  QZmemfill(buf, 3, 'z');
  EXPECT_STREQ(buf, "zzzccdehij");
}

}  // namespace
