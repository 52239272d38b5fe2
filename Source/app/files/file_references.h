// File services over the Toolbox forms of a file: FileLocations, the layer's 1024-byte file
// references and native paths; folder listings into a handle of references.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"

constexpr TbxResult kFileNotFoundErr = -43;
constexpr TbxResult kNameTooLongErr = -8785;

// Every routine answers the layer's result (0 success) or -50 when a required output is null,
// and leaves its outputs alone on failure.
TbxResult fsref_make(int16_t volume, uint32_t folder_id, const unsigned char* name, FileRef* out);
TbxResult fsref_get_volume(const FileRef* ref, int16_t* volume);
TbxResult fsref_get_parent_dir_id(const FileRef* ref, uint32_t* folder_id);
// Either output may be null.
TbxResult fsref_get_node_info(const FileRef* ref, uint32_t* node_id, uint8_t* is_folder);
// The parent of a volume's root folder is an all-zero reference.
TbxResult fsref_get_parent(const FileRef* ref, FileRef* parent);
bool file_ref_exists(const FileRef* ref);
// The file at the path carries the read-only attribute (false when there is no file).
bool file_is_read_only(const char* path);
TbxResult file_location_from_fsref(const FileRef* ref, FileLocation* out);
TbxResult file_spec_from_path(const char* path, FileLocation* out, uint8_t* is_folder = nullptr);
TbxResult fsref_make_path(int16_t volume, uint32_t folder_id, const unsigned char* name, char* out,
                          int32_t size);

// A counted UTF-16 name in the system code page: -50 for a null text, -8785 for 256 units or
// more; a conversion longer than 255 bytes is cut on a character boundary.
TbxResult unicode_name_to_pstring(int32_t count, const char16_t* text, const void* unused,
                                  unsigned char* out);

// Lists the folder into a new handle of references (each the NUL-terminated full path),
// without "." and "..", in the order the system gives. -108 without memory for the handle;
// -43 when the folder cannot be searched (the empty handle is then the caller's); a memory
// failure while growing the handle is returned with the count of entries appended so far.
// The flag is always cleared.
TbxResult fsref_list_folder(const char* folder, TbxHandle* out, int32_t* count, uint8_t* flag);
