// The colours that best stand for a rectangle of a picture's pixels, for effects that reduce an
// image to a small palette: median cut over a histogram of 5 bits per channel.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class IPictureDatabase;

// Writes count colours (0x00RRGGBB) into out. When the rectangle holds fewer distinct colours
// than asked for, the last one found fills the rest, so every entry is a colour of the image;
// an empty rectangle gives black. The histogram's rows are reported as the progress.
void quantize_rect_colors(IPictureDatabase* pixels, const ShortRect& rect, int32_t count, uint32_t* out,
                          void (*progress)(float fraction));
