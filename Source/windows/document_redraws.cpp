/*
 * Keeps one bit per reason for holding redraws, so releasing one reason leaves the other's hold
 * standing.
 */
#include "windows/document_redraws.h"

namespace {

constinit uint8_t g_hold_flags = 0;

}  // namespace

bool document_redraw_held() { return g_hold_flags != 0; }

void hold_document_redraws(uint8_t flag, bool held) {
  if (held)
    g_hold_flags = static_cast<uint8_t>(g_hold_flags | flag);
  else
    g_hold_flags = static_cast<uint8_t>(g_hold_flags & ~flag);
}
