// File types guessed from names, and remembered folders to and from native paths.
#pragma once

#include <cstdint>

#include "app/files/FolderRef.h"
#include "QZStringUTF8.h"

// The extension (or, with `alternative`, the alternative name) of the file-type table's entry
// of that type; null when no entry has it.
const char* file_type_extension(const uint32_t* type, uint8_t alternative);
// A type the table does not know is replaced by the type whose extension or alternative name
// matches the name's extension (case ignored); otherwise it stays.
void file_type_from_extension(const TQZStringUTF8& name, uint32_t* type);
// The folder's path with a trailing separator; 256 zero bytes when nothing is remembered or the
// folder cannot be named.
void folder_path_from_ref(const FolderRef* folder, unsigned char* out);
// 0 with the folder filled in; otherwise the layer's error (or the drive type of a drive that
// is neither fixed nor on the network) and the folder left as (0, 0).
int32_t folder_ref_from_path(FolderRef* folder, const unsigned char* path);
