// The brush libraries that exist (in either library root), the Load Brush Library dialog that
// offers them, and its command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_list.h"

constexpr int16_t kLoadLibraryDialog = 541;
constexpr int16_t kMissingDialogMessage = 217;
constexpr int16_t kListDoubleClickItem = 20;
constexpr size_t kLibraryNameBytes = 64;

// Every library folder of both roots (application first), each name once, names of 64 bytes or
// more left out, sorted byte by byte.
bool list_brush_libraries(std::vector<std::string>& names);
// One row per name, in order, each shown in the system's character set.
void fill_brush_library_list(TbxListHandle list, const std::vector<std::string>& names);
// True with the chosen name (in the file names' character set) when the user confirms a row.
bool choose_brush_library(unsigned char* name);
int load_brush_library_command();
