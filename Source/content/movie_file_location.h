// Where the file dialogs of movie files open: the folder last used for a movie, kept in the
// settings, and the documents folder before any was used.
#pragma once

#include "app/dialogs/file_dialogs.h"

IFileDialogLocations& movie_file_dialog_location();
