// What the open dialog shows of a native file without reading the document: its dimensions
// through the native-file library, and the preview its first section keeps ('RETP'), or else a
// picture of the same name in the resource file beside it.
#pragma once

#include <cstdint>
#include <iostream>

#include "RiffImageHeader.h"
#include "TbxFileLocation.h"
#include "tbx_basics.h"

// The outputs stay as they are when the stream holds no native file.
void read_native_dimensions(std::iostream& in, int32_t* first, int32_t* second);
// The preview picture (a Toolbox picture handle the caller frees), or null.
void read_native_preview(std::istream& in, const FileLocation& location, TbxHandle* picture_out);
TbxHandle find_native_preview(std::istream& in, const RiffImageHeader& header);
// A picture made of a preview block (rectangle, then its pixels in memory order).
TbxHandle preview_picture_from_pixmap(TbxHandle block, TbxHandle* picture_out);
TbxHandle resource_fork_preview(const FileLocation& location, TbxHandle* picture_out);
