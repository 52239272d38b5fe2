/*
 * Counts every failure but prints only the first from each place, using the flag that place passes
 * in.
 */
#include "app/values/program_checks.h"

#include <cstdio>

namespace {
std::atomic<int32_t> failed_checks{0};
}

void report_failed_check(std::atomic<bool>& reported, const char* file, int line,
                         const char* condition) {
  failed_checks.fetch_add(1, std::memory_order_relaxed);
  // The atomic exchange lets just one of several threads failing here together print.
  if (reported.exchange(true, std::memory_order_relaxed)) return;
  std::fprintf(stderr, "Brisal: check failed at %s:%d: %s\n", file, line, condition);
}

int32_t failed_check_count() { return failed_checks.load(std::memory_order_relaxed); }
