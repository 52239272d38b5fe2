// The rows of a rendered preview picture copied into a dialog, one composited row at a time,
// in black on white so that the copy takes the pixels as they are.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortRect.h"
#include "TbxBitMap.h"

class picture;

// adjust, when given, changes each row in place before it is copied (the display transform).
void copy_preview_rows(picture* preview, TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect,
                       const std::function<void(uint32_t* row, int32_t width)>& adjust = {});
