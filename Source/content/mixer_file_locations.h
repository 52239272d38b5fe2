// Where the file dialogs of the mixer's files open: for pads and for colours files apart, the
// folder last used, kept in the settings, and the user's content folder before any was used.
#pragma once

#include "app/dialogs/file_dialogs.h"

IFileDialogLocations& mixer_pad_dialog_location();
IFileDialogLocations& mixer_colors_dialog_location();
