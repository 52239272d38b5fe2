// What the content libraries share: the two-button question about a library or an item that a
// script names but that is not available, and whether a resource file still serves one of the
// open libraries. The library type numbers (1 paper ... 12 brush variant) are those of the
// library open dialog. Interface thread only.
#pragma once

#include <cstdint>

constexpr int16_t kLibraryMissingPrompt = 11;  // the brush library type
constexpr int16_t kVariantMissingPrompt = 12;  // the brush variant type
constexpr int16_t kLibraryPromptDialog = 152;

// Dialog 152 naming the library type and the name (substituted for its display form): 1 when
// the user chose the first button, 0 for the second or when the dialog cannot be had. Action 0
// asks whether to go on without what is missing, action 1 whether to go on with what there is;
// any other action leaves the texts empty.
int16_t confirm_library_action(int16_t type, const unsigned char* name, int16_t action);

// True when the resource file belongs to one of the open libraries (paper, the default weaves,
// selections, brush looks, the script library's resources) or is the settings file, so that
// switching one library must not close it.
bool library_file_is_open(int16_t resource_file);
