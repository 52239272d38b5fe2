// Paths of the file code: full paths of file locations and references, folders and names
// of paths, references in folders, file type and creator, deleting a file, and a folder asked
// for once per run. Paths are UTF-8 with '/' as separator; a folder's path ends with it.
#pragma once

#include <cstdint>

#include "app/files/volumes.h"
#include "QZStringUTF8.h"
#include "TbxFileLocation.h"
#include "TbxFileRef.h"
#include "tbx_basics.h"

class canvas;

// The file's full path; a file that does not exist yet gets its folder's path and its name, the
// name byte for byte. False when the folder cannot be found either.
bool path_from_file_spec(TQZStringUTF8& out, const FileLocation& location);
// The same, the name of a file that does not exist converted from the system code page.
bool path_from_file_spec_converted(TQZStringUTF8& out, const FileLocation& location);
bool path_from_folder_and_name(TQZStringUTF8& out, int16_t volume, uint32_t folder_id, const unsigned char* name);
bool folder_and_name_of_file_spec(TQZStringUTF8& folder, TQZStringUTF8& name, int16_t volume, uint32_t folder_id,
                                  const unsigned char* file_name);
bool path_from_file_ref(TQZStringUTF8& out, const FileRef& ref);
bool path_in_folder_ref(const FileRef& folder, const TQZStringUTF8& name, TQZStringUTF8& out, bool trailing_separator);
// Up to and including the last separator; a path without one comes back whole.
TQZStringUTF8 folder_part_of_path(const TQZStringUTF8& path);
// After the last separator; a path without one comes back whole.
TQZStringUTF8 file_name_of_path(const TQZStringUTF8& path);
// The location's path into a buffer of size bytes; false (buffer untouched) when it does not fit.
bool file_spec_to_c_path(const FileLocation& location, char* buffer, int32_t size);
TbxResult make_file_ref_in_folder(const FileRef& folder, const TQZStringUTF8& name, FileRef* out);
void set_file_type_and_creator(const FileLocation& location, uint32_t type, uint32_t creator);
void delete_file_at_path(const TQZStringUTF8& path);
// The contents manager's base folder (the user's content folder) followed by the name.
void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name);
// The folder remembered for the purpose (0 or 1), asked for when there is none yet; false when
// none was chosen (the next call asks again).
bool choose_folder_once(FileRef* out, int16_t purpose);
