#include "color/color_adjustments.h"

#include "app/dialogs/feature_availability.h"

void run_serigraphy(int16_t) {
  report_feature_unavailable("Serigraphy");
}

void run_color_select(int16_t, int16_t) {
  report_feature_unavailable("Color Select");
}

void printable_colors_command(int16_t) {
  report_feature_unavailable("Printable Colors");
}
