/*
 * Forwards one command to the palette organizer and reports the other as unavailable.
 */
#include "commands/command_binding_dialogs.h"

#include "app/dialogs/feature_availability.h"
#include "commands/custom/palette_organizer.h"

void run_command_organizer() { run_palette_organizer(); }

void run_add_command_dialog(int16_t) {
  report_feature_unavailable("Add Command");
}
