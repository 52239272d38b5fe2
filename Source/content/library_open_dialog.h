// The open dialog for a library file of one of the content-library kinds (1 papers, 2 selections
// and paths, 3 brush looks, 4 scripts, 5 image portfolio, 6 gradients, 7 weaves, 8 lighting,
// 9 patterns, 10 nozzles): the kind's file types and prompt, started in the folder the kind's
// dialog remembers. Interface thread only.
#pragma once

#include <cstdint>

#include "TbxFileLocation.h"
#include "win32_types.h"

// One kind's row: its file types (the second 0 when it has one) and its prompt, an item of
// string list 400.
struct LibraryFileKind {
  int16_t kind;
  uint32_t file_types[2];
  int16_t prompt_item;
};

// The row of the kind, null outside 1 to 10.
const LibraryFileKind* library_file_kind(int16_t kind);

// The extension (with its dot) of the name that New proposes for a library of the kind, null
// outside 1 to 10.
const char* new_library_extension(int16_t kind);

// True when the user chose a library file: its volume, folder and name (a length-prefixed name
// of at most 63 bytes, so 64 bytes are written). The chosen file's folder is remembered for the
// kind. False when cancelled, and for a kind outside 1 to 10 without showing anything.
bool choose_library_file(int16_t kind, int16_t* volume, uint32_t* folder, unsigned char* name);

// What the open dialog's procedure keeps over one opening; choose_library_file starts it afresh.
struct LibraryOpenDialogState {
  int16_t kind = 0;
  uint8_t data_file = 0;  // kinds 4, 5, 9 and 10: not resource files
  int16_t library = -1;   // a resource library the New button made and opened
  uint8_t done = 0;       // the procedure's work is over: it takes no further message
  uint8_t other_pressed = 0;
  uint8_t new_pressed = 0;
  uint8_t pressing_ok = 0;  // the name field's OK is under way
  HWND dialog = nullptr;
  FileLocation selection;
  FileLocation last_selection;
};
LibraryOpenDialogState& library_open_dialog_state();

constexpr int16_t kLibraryOpenTemplate = 1623;
constexpr uint32_t kLibraryOnlineButton = 1025;
constexpr uint32_t kLibraryNewButton = 1027;
constexpr uint32_t kLibraryPreviewItem = 1076;
constexpr uint32_t kLibraryNameField = 1152;

// The procedure of the library open dialog: hides New for the kinds that cannot start empty,
// follows the selection (the preview is redrawn only when it changed), and ends the dialog for
// New and the online libraries. 1 when it ended the dialog, else 0.
INT_PTR library_open_dialog_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Asks where the new library of the current kind goes and makes it there, empty: a script
// library, an item library or a resource file (opened, its reference in the state; alert 19 when
// it cannot be opened). False when cancelled or for a kind outside 1 to 10.
bool create_new_library_file(int16_t* volume, uint32_t* folder, unsigned char* name);
