// Invariants that must hold. A broken one is a programmer's error, not the user's: it is reported
// once per place (file, line and the condition's text on stderr), and the function returns the
// given value instead of going on with state that makes no sense. A silent default would hide the
// fault; ending the program would lose the artist's work.
//
//   BRISAL_CHECK(layer != nullptr, false);   // in a function returning bool
//   BRISAL_CHECK(count >= 0);                // in a function returning nothing
#pragma once

#include <atomic>
#include <cstdint>

void report_failed_check(std::atomic<bool>& reported, const char* file, int line,
                         const char* condition);
// Checks that failed since the program started, each place counted every time.
int32_t failed_check_count();

#define BRISAL_CHECK(condition, ...)                                                   \
  do {                                                                                 \
    if (!(condition)) [[unlikely]] {                                                   \
      static std::atomic<bool> brisal_check_reported{false};                           \
      report_failed_check(brisal_check_reported, __FILE__, __LINE__, #condition);      \
      return __VA_ARGS__;                                                              \
    }                                                                                  \
  } while (false)
