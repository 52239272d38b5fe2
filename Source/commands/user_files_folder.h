// The folder where the dialogs for the user's own files (shortcut sets, custom palettes, look
// texts, old brush libraries to import, workspace archives) open: the one remembered for the
// program's files. While that is still unset or the program's own folder (where it starts each
// run), they open in the documents folder, which becomes the remembered one. Interface thread
// only.
#pragma once

#include "app/files/FolderRef.h"

FolderRef user_files_folder();
// The folder the dialog ended in becomes the remembered one.
void remember_user_files_folder(const FolderRef& folder);
