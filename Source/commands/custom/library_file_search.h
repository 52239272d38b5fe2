// Finding a content library's file by name below the program's folder, for the custom-palette
// buttons whose library is not the current one: the folder where the first file of a wanted type
// and that name lies, else the user's content folder.
#pragma once

#include <cstdint>

// Each folder level keeps this many subfolders to visit; later ones are not searched.
constexpr int kLibrarySearchSubfolders = 199;
// The Toolbox layer's long-operation option, set while a search runs.
constexpr uint32_t kLongOperationOption = 0x10000;

struct LibraryFileSearchState {
  uint8_t found = 0;
  int16_t found_volume = 0;
  int32_t found_folder = 0;
};
// Reset by every search; the last search's answer until the next.
LibraryFileSearchState& library_file_search_state();

// Searches the program's folder, its files before its subfolders, the subfolders in listing order
// and each depth first, for a file of one of the types (corrected from its extension) whose
// name equals name. Escape or Control+period stops it. True when found.
bool search_library_file(const uint32_t* types, int type_count, const unsigned char* name);
