// The custom palettes' dialogs that the Window menu opens.
#pragma once

#include <cstdint>
#include <string>

void run_command_organizer();
void run_add_command_dialog(int16_t flag);
