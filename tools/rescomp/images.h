// Image sources of icons and bitmaps, decoded to 32-bit pixels.
#pragma once

#include <optional>
#include <string>

#include "resource_image.h"

namespace rescomp {

std::optional<plat::ResourceImage> load_png(const std::string& path, std::string* error);
// Uncompressed BMP files of 8 (with palette), 24 or 32 bits per pixel.
std::optional<plat::ResourceImage> load_bmp(const std::string& path, std::string* error);

}  // namespace rescomp
