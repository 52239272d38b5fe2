// The Window menu's "Add Command...": while the dialog is open the person picks a command in the
// menu bar or on a palette instead of performing it, and OK puts it on a new custom palette or on
// one chosen in the dialog's pop-up.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

constexpr int16_t kAddCommandDialog = 526;
constexpr int16_t kAddCommandTargetMenu = 524;

// Modal; returns when the dialog is closed.
void run_add_command_dialog();
// The drawing procedure of the dialog's frame item: an etched line titled by the next item.
void draw_add_command_frame(TbxDialogPtr dialog, int16_t item);
