/*
 * Builds the one shared settings object on the first call.
 */
#include "plugins/liquid_lens_state.h"

LiquidLensState& liquid_lens_state() {
  static LiquidLensState state;
  return state;
}
