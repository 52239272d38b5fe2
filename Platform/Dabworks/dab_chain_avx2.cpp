// The dab's chain on processors with AVX2: everything it reads but the dab's own values
// (dab_values.h) is taken in first, as for the baseline; only the chain and those values are
// built with those instructions, its roundings by the rounding instruction.
#include "dab_chain.h"
#include "dab_threads.h"
#include "engine.h"
#include "exact_round.h"
#include "methods/pixel_kernels.h"

#include <emmintrin.h>
#include <smmintrin.h>

// (Where the compiler cannot switch instruction sets so, this form is the baseline's again.)
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#pragma GCC target("avx2")
#define DABWORKS_CHAIN_ROUNDS_BY_INSTRUCTION
#endif
#include "dab_chain_body.h"

namespace dabworks {

template void Engine::lay_dab_in<RunForm::kWide8>(const PenState&, const DabInputs*);
template void Engine::walk_segment_in<RunForm::kWide8>(const PenState&, const PenState&, double);

ChainRounding wide_chain_rounding(double v) { return chain_rounding_of(v); }

}  // namespace dabworks
