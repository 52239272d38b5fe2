// The current paper as the brush reads it: the installed grain (an 8-bit height field that
// tiles the canvas, already adjusted by the paper's contrast, brightness, scale and inversion)
// and how each grain form turns a texel into a share of a dab's weight.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "global_context.h"
#include "global_functions.h"
#include "methods/method_table.h"
#include "run_forms.h"

namespace dabworks {

// The share (0 ... 65535) of a weight that each spread texel lets through. Grain level 1 lets
// everything through and level 0 nothing, for the grain, pen (at no pressure), threshold and cut
// forms alike.
using GrainResponse = std::array<uint16_t, 256>;

class PaperGrain {
 public:
  // Takes what the host has installed now: the texel block and its geometry through the context
  // when the host gave them, else the host's row reader. The origin is the paint target's place
  // in the canvas (the grain stays fixed to the canvas whatever layer is painted) and shift an
  // extra offset (random grain lookup).
  void take(const BrisalGlobalContext& context, const BrisalGlobalFunctions& functions,
            int32_t origin_h, int32_t origin_v, int32_t shift_h, int32_t shift_v);

  // Whether a paper is installed; without one the grain forms act as if the tooth were filled.
  bool present() const { return present_; }

  // count texels of target row `row` from target column `column`, each spread over 0 ... 255
  // from the paper's lowest to its highest texel.
  void row(int32_t row, int32_t column, int32_t count, uint8_t* out) const;
  // The same texels as they lie in the paper, before the spread: straight from the texture where
  // the run does not wrap, else copied into scratch (count bytes). Only while present.
  const uint8_t* raw_row(int32_t row, int32_t column, int32_t count, uint8_t* scratch) const;
  // A response over spread texels as a response over raw ones (what raw_row gives).
  GrainResponse through_spread(const GrainResponse& response) const;

 private:
  bool present_ = false;
  const uint8_t* texels_ = nullptr;
  int32_t rows_ = 0, columns_ = 0, stride_ = 0;
  int32_t row_offset_ = 0, column_offset_ = 0;
  host_proc::GrainRow reader_ = nullptr;
  int32_t origin_h_ = 0, origin_v_ = 0, shift_h_ = 0, shift_v_ = 0;
  std::array<uint8_t, 256> spread_{};     // raw texel -> 0 ... 255 over the paper's range
};

// What one dab asks of the grain: the form, the level (the brush's grain after its expression,
// 0 ... 1), the pressure for the pen form, the band for the bandpass forms, and the dab's
// opacity for the cut form (whose stamp carries the raw coverage).
struct GrainSetting {
  GrainForm form = GrainForm::kNone;
  double level = 1.0;
  double pressure = 1.0;
  double band_low = 0.0, band_high = 1.0;
  uint32_t opacity = 65535;
};

GrainResponse grain_response(const GrainSetting& setting);
// Whether two settings give the same response (the fields that the form reads).
bool same_grain_response(const GrainSetting& a, const GrainSetting& b);

// Applies the response to a row of weights over the texels of the same pixels; the cut form
// takes each pixel whole (at the setting's opacity) or not at all.
void apply_grain(uint16_t* weights, const uint8_t* texels, int32_t count, const GrainResponse& response,
                 const GrainSetting& setting);
// A form other than the cut's in the given run form (one pixel after another where the
// processor lacks it); apply_grain takes the widest.
using GrainRun = void (*)(uint16_t* weights, const uint8_t* texels, int32_t count, const GrainResponse& response);
// That run, chosen once for a dab's many rows.
GrainRun grain_run_in(RunForm form);
void apply_grain_as(RunForm form, uint16_t* weights, const uint8_t* texels, int32_t count,
                    const GrainResponse& response);

}  // namespace dabworks
