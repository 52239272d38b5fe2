/*
 * Answers the Printable Colors command with an unavailable notice, ignoring its argument.
 */
#include "color/color_adjustments.h"

#include "app/dialogs/feature_availability.h"

void printable_colors_command(int16_t) {
  report_feature_unavailable("Printable Colors");
}
