// Paths and file references of the native-format files' side: full paths from references, the
// reference of a name inside a folder, and paths in the user's content folder.
#pragma once

#include <cstdint>
#include <string>

#include "QZStringUTF8.h"
#include "TbxFileRef.h"

// The full path of the reference, with the separator appended for a folder; 1, or 0 and the
// text unchanged when the reference holds no path.
int32_t path_from_file_ref(TQZStringUTF8& path, const TbxFileRef& ref);
// The reference of the name inside the folder; the file need not exist.
void make_file_ref_in_folder(TbxFileRef* ref, const TbxFileRef& folder, const std::wstring& name);
// The contents manager's base folder (the user's content folder) followed by the name.
void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name);
