#include "color/color_adjustments.h"

#include "app/dialogs/feature_availability.h"

void run_serigraphy(int16_t) {
  report_feature_unavailable("Serigraphy");
}

void printable_colors_command(int16_t) {
  report_feature_unavailable("Printable Colors");
}
