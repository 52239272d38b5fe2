// Which selection library is open: the one the user chose last (its full path kept in the
// preferences), else the default library in the user's folder, and the palette command that lets
// the user choose another.
#pragma once

#include <string>

#include "Framework/DataSource.h"
#include "QZStringUTF8.h"

// The library type of selection libraries in the library open dialog.
constexpr int16_t kSelectionLibraryKind = 2;
// The longest remembered path, its terminating zero included.
constexpr size_t kRememberedLibraryPathBytes = 514;

// The full path of the library the user chose last; empty after the default library was opened.
Vantyr::Brisal::Framework::DataSource<TQZStringUTF8>& remembered_selection_library_path();

// Opens the default library (string 6 of list 3) in the user's folder, copied there from the
// program's content folder the first time, or made empty when the program ships none. False when
// it cannot be opened (alert 119 when no library was open).
bool open_default_selection_library();
// At start-up: the remembered library when its path still names a file that opens, else the
// library the preference record names in the user's folder, else the default one.
bool open_start_selection_library();
// The Selection List palette's command: the user picks a library file, which becomes the open
// library and is remembered; the list is listed again and a path_library_change record goes to
// the recording sessions. False only when the user cancelled.
bool choose_selection_library();
// Lists the open library again in the Selection List palette. With rebuild_workspace the
// workspace's selection portfolio is first made again from the open library and the workspace's
// file applied to it, so that the list keeps the order and hidden paths the workspace holds.
void refresh_selection_library_view(bool rebuild_workspace);
