// The forms a row loop of the engine can take: one pixel after another, eight 32-bit lanes at a
// time (AVX2) or sixteen (AVX-512, with its byte and word instructions). Each form of a loop
// gives the same bits; the engine runs the widest the processor has, and the tests hold every
// form the processor has to the plain one.
#pragma once

#include <cstdint>

namespace dabworks {

enum class RunForm : uint8_t { kPlain, kWide8, kWide16 };

inline bool run_form_usable(RunForm form) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl");
  switch (form) {
    case RunForm::kPlain: return true;
    case RunForm::kWide8: return avx2;
    case RunForm::kWide16: return avx2 && avx512;
  }
  return false;
}

inline RunForm widest_run_form() {
  static const RunForm widest = run_form_usable(RunForm::kWide16) ? RunForm::kWide16
                                : run_form_usable(RunForm::kWide8) ? RunForm::kWide8
                                                                   : RunForm::kPlain;
  return widest;
}

}  // namespace dabworks
