// The pictures of custom-palette commands: a block of the bounds (a ShortRect in the processor's
// order) followed by the pixels, row after row, each 32 bits whose low 24 bits are the colour, as
// the selectors' cell icons are. In the custom palettes' text a picture is a block of lines.
#pragma once

#include <istream>
#include <ostream>

#include "tbx_basics.h"

// "No Icon", or "Has Icon", the block's size, the bounds as top, bottom, left and right, then the
// pixels in lower-case hexadecimal, ten to a line. Every line ends with a carriage return.
void write_small_pixmap_text(std::ostream& out, TbxHandle icon);
// The picture of a block of lines (null for "No Icon" or a block that does not hold one). A size
// too small for the bounds gives none and leaves the rest of the block unread.
TbxHandle read_small_pixmap_text(std::istream& in);
