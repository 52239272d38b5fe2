// Full paths of file and folder references.
#pragma once

#include "QZStringUTF8.h"
#include "TbxFileRef.h"

// Writes the reference's full path (a folder's with the path separator after it) and gives 1;
// gives 0 and leaves the text alone when the reference holds no path.
int path_from_file_ref(TQZStringUTF8& path, const TbxFileRef* ref);
