// The hand-over from the program and the layer's process-wide settings.
#pragma once

#include <cstdint>

#include "TbxFileTypeEntry.h"
#include "TbxGlobalsTable.h"
#include "TbxInitRecord.h"
#include "tbx_basics.h"

// Results of tbx_set_program_globals (the program shows refusals as start-up messages).
constexpr int16_t kTbxGlobalsAccepted = 0;
constexpr int16_t kTbxGlobalsMissing = 1;
constexpr int16_t kTbxGlobalsWrongSize = 2;
constexpr int16_t kTbxGlobalsWrongVersion = 3;

void TBX_SetApplication(int32_t reserved);
// The table stays the program's; the layer keeps the pointer.
void tbx_set_file_types(const TbxFileTypeEntry* table, int32_t reserved);
const TbxFileTypeEntry* tbx_file_types();
// The type whose extension or alternative name matches (letter case ignored), or 0: a library
// is also named by the word of its kind ("Mine.papers").
uint32_t tbx_file_type_for_extension(const char* extension);
// False (and nothing kept) when the record's size or version is not ours.
bool tbx_init_layer(TbxInitRecord* record);
TbxInitRecord* tbx_init_record();
// Fills out (256 bytes, NUL-terminated) with the program folder followed by name; with an
// empty or null name the program folder itself, ending with the separator. The folder is the
// one tbx_set_program_folder gave, else the executable's.
void tbx_app_file_path(char* out, const char* name);
int16_t tbx_set_program_globals(TbxGlobalsTable* table);
TbxGlobalsTable* tbx_program_globals();
void tbx_set_program_folder(const unsigned char* folder, int32_t reserved);
// Option words: bits under mask1 / mask2 take the bits of value1 / value2.
void tbx_set_option_bits(uint32_t mask1, uint32_t value1, uint32_t mask2, uint32_t value2);
uint32_t tbx_option_word(int index);  // 0 or 1
void tbx_set_layer_option(int32_t group, int32_t option, int32_t value);
int32_t tbx_layer_option(int32_t group, int32_t option);
void tbx_set_layer_flags(uint32_t flags);
uint32_t tbx_layer_flags();
// End the process with a failure status: the first at once, as after a failed start; the second
// after the exit handlers, as an orderly end of a run that cannot go on.
[[noreturn]] void tbx_exit_to_system();
[[noreturn]] void tbx_exit_program();
