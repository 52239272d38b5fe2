/*
 * Hands each caller a reference to the same function-local flag.
 */
#include "selection/layer_marks.h"

uint8_t& layer_marks_suppressed() {
  static uint8_t suppressed = 0;
  return suppressed;
}
