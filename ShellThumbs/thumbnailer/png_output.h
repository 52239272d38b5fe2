// A thumbnail bitmap written as an 8-bit RGB PNG. The file appears whole or not at all: it is
// written beside the target under a temporary name and renamed over it.
#pragma once

#include <string>

#include "win32_types.h"

// Empty on success, else what went wrong (and no file is left behind).
std::string write_bitmap_png(HBITMAP bitmap, const std::string& path);
