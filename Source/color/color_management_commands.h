// Colour management: the profile dialogs and the proofing switch of a document.
#pragma once

#include <cstdint>
#include <string>

class canvas;

struct ColorManagementCommandsState {
  canvas* proofed = nullptr;  // the one document whose proofing is on
};
ColorManagementCommandsState& color_management_commands_state();

void run_assign_profile_dialog();
void run_convert_profile_dialog();
void run_color_proofing_settings();
void run_color_management_settings();
// Inverts the document's proofing; while on, the document shows its colours as the proof shows them.
void toggle_color_proofing(canvas* document);
bool color_proofing_on(canvas* document);
