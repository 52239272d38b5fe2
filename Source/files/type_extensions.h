// The file-name extensions of the program's file types.
#pragma once

#include <cstdint>

// The extension of a file type (without the dot), or null for a type without one.
const char* extension_of_file_type(uint32_t type);
// Appends "." and the type's extension unless the name already ends with it (its first three
// letters compared without regard to case), shortening the name to fit a buffer of size bytes.
void ensure_file_type_extension(unsigned char* name, uint32_t type, int16_t force, int16_t size);

constexpr uint32_t kLegacyBrushLibraryType = 0x4B575042;  // 'KWPB'
