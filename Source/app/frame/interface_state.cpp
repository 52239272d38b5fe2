/*
 * Keeps two independent flags, handed out by reference for callers to set.
 */
#include "app/frame/interface_state.h"

uint8_t& interface_busy_flag() {
  static uint8_t flag = 0;
  return flag;
}

uint8_t& native_modal_active() {
  static uint8_t flag = 0;
  return flag;
}
