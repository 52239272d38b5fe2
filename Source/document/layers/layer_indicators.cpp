/*
 * Holds one shared flag that callers read and write by reference.
 */
#include "document/layers/layer_indicators.h"

uint8_t& show_layer_indicators() {
  static uint8_t shown = 0;
  return shown;
}
