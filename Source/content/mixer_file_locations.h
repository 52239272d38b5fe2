// Where the file dialogs of the mixer's files open: for pads the folder last used, kept in the
// settings, and the user's content folder before any was used; for colours files the colour
// mixer's remembered location ("ColorMixerColors", the Documents folder at first).
#pragma once

#include "app/dialogs/file_dialogs.h"

IFileDialogLocations& mixer_pad_dialog_location();
IFileDialogLocations& mixer_colors_dialog_location();
