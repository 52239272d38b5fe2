#include "commands/command_binding_dialogs.h"

#include "app/dialogs/feature_availability.h"

void run_command_organizer() {
  report_feature_unavailable("Custom Palette Organizer");
}

void run_add_command_dialog(int16_t) {
  report_feature_unavailable("Add Command");
}
