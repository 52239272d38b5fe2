// The dab's chain (a segment's dabs from the pen's places to their painting, Engine::lay_dab and
// Engine::walk_segment) is built once for each instruction set the engine chooses among at run
// time: its roundings, a dozen a dab, by the rounding instruction where there is one. Every form
// gives the same bits.
#pragma once

#include "run_forms.h"

namespace dabworks {

// What one form's roundings make of a value: std::round, std::floor and std::lround.
struct ChainRounding {
  double half_away;
  double floor;
  long to_long;
};
using ChainRoundingForm = ChainRounding (*)(double v);

// The roundings of the form for a run form the processor has.
ChainRoundingForm chain_rounding_form(RunForm form);

}  // namespace dabworks
