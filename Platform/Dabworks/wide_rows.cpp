#include "wide_rows.h"

namespace dabworks {

// Asked here, outside the file built with the wider instructions, so that the question itself
// runs on any processor.
bool wide_rows_usable() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return wide_rows_built() && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace dabworks
