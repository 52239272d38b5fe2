#include "files/foreign_format_commands.h"

#include "app/dialogs/feature_availability.h"

void print_document() {
  report_feature_unavailable("Print");
}

void run_page_setup(int16_t) {
  report_feature_unavailable("Page Setup");
}

bool run_library_mover(int16_t, void*, void*) {
  report_feature_unavailable("Library Mover");
  return false;
}
