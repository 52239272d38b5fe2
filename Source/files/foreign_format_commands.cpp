/*
 * Answers a request for any library kind with the unavailable message and false.
 */
#include "files/foreign_format_commands.h"

#include "app/dialogs/feature_availability.h"

bool run_library_mover(int16_t, void*, void*) {
  report_feature_unavailable("Library Mover");
  return false;
}
