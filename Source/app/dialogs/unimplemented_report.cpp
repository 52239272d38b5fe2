/*
 * Passes all three arguments unchanged to report_plugin_error and returns its answer.
 */
#include "app/dialogs/unimplemented_report.h"

#include "app/dialogs/alerts.h"

int16_t report_unimplemented_callback(int16_t item, int32_t result_code, const char* operation) {
  return report_plugin_error(item, result_code, operation);
}
