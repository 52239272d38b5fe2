// The dab's chain in the baseline instruction set, its roundings by their exact emulation, and
// the choice of the form every engine runs.
#include "dab_chain.h"

#include "dab_chain_body.h"
#include "engine.h"

namespace dabworks {

// The wider forms are built in their own files alone.
extern template void Engine::lay_dab_in<RunForm::kWide8>(const PenState&, const DabInputs*);
extern template void Engine::walk_segment_in<RunForm::kWide8>(const PenState&, const PenState&, double);
extern template void Engine::lay_dab_in<RunForm::kWide16>(const PenState&, const DabInputs*);
extern template void Engine::walk_segment_in<RunForm::kWide16>(const PenState&, const PenState&, double);
template void Engine::lay_dab_in<RunForm::kPlain>(const PenState&, const DabInputs*);
template void Engine::walk_segment_in<RunForm::kPlain>(const PenState&, const PenState&, double);

ChainRounding plain_chain_rounding(double v) { return chain_rounding_of(v); }
ChainRounding wide_chain_rounding(double v);
ChainRounding sixteen_lane_chain_rounding(double v);

ChainRoundingForm chain_rounding_form(RunForm form) {
  switch (form) {
    case RunForm::kWide16: return sixteen_lane_chain_rounding;
    case RunForm::kWide8: return wide_chain_rounding;
    case RunForm::kPlain: break;
  }
  return plain_chain_rounding;
}

Engine::DabChain Engine::chain_{&Engine::lay_dab_in<RunForm::kPlain>, &Engine::walk_segment_in<RunForm::kPlain>, RunForm::kPlain};

RunForm Engine::use_dab_chain(RunForm form) {
  const RunForm was = chain_.form;
  if (!run_form_usable(form)) form = RunForm::kPlain;
  switch (form) {
    case RunForm::kWide16:
      chain_ = DabChain{&Engine::lay_dab_in<RunForm::kWide16>, &Engine::walk_segment_in<RunForm::kWide16>, form};
      break;
    case RunForm::kWide8:
      chain_ = DabChain{&Engine::lay_dab_in<RunForm::kWide8>, &Engine::walk_segment_in<RunForm::kWide8>, form};
      break;
    case RunForm::kPlain:
      chain_ = DabChain{&Engine::lay_dab_in<RunForm::kPlain>, &Engine::walk_segment_in<RunForm::kPlain>, form};
      break;
  }
  return was;
}

namespace {
// Chosen once, as the library loads.
[[maybe_unused]] const bool g_chain_chosen = (Engine::use_dab_chain(widest_run_form()), true);
}  // namespace

}  // namespace dabworks
