#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "QZAlloc.h"

namespace {

// The address sanitizer's runtime brings its own global operators, which the loader prefers to
// ours, and it ends the process on a request too large to meet rather than answering it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapReplacedBySanitizer = true;
#else
constexpr bool kHeapReplacedBySanitizer = false;
#endif

TEST(MemoryOperators, ObjectsAndArraysComeFromTheCoreHeap) {
  if (kHeapReplacedBySanitizer) GTEST_SKIP() << "the sanitizer owns the global operators";
  auto* value = new int64_t(7);
  EXPECT_EQ(QZBlockSize(value), sizeof(int64_t));
  auto* array = new char[100];
  EXPECT_EQ(QZBlockSize(array), 100u);
  const size_t blocks = QZHeapStats().live_blocks;
  delete value;
  delete[] array;
  EXPECT_EQ(QZHeapStats().live_blocks, blocks - 2);
  auto text = std::make_unique<std::string>(200, 'x');  // the standard library's blocks too
  EXPECT_GE(QZBlockSize(text->data()), 201u);
}

TEST(MemoryOperators, FailuresThrowAndTheNothrowFormAnswersNull) {
  if (kHeapReplacedBySanitizer) GTEST_SKIP() << "the sanitizer owns the global operators";
  volatile size_t huge_request = std::numeric_limits<size_t>::max() / 4;
  const size_t huge = huge_request;
  EXPECT_THROW({ std::vector<char> v; v.reserve(huge); }, std::bad_alloc);
  EXPECT_EQ(new (std::nothrow) char[huge], nullptr);
  auto* empty = new char[0];  // a zero-size request is still a distinct block
  EXPECT_NE(empty, nullptr);
  delete[] empty;
}

}  // namespace
