// Shape and text layers of a PostScript page as vector paths with their fill and stroke, so that
// they print at the printer's resolution instead of as the image's pixels.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class cruiser_group;
class shape;

// One shape block: its name as a comment, its path and its members' paths, the paint line.
void write_shape_postscript(shape* s, float xs, float ys, int32_t left, int32_t top, int16_t plate);
// A group's members in list order (groups recursively), shapes as blocks; other kinds are skipped.
void write_shape_group_postscript(cruiser* item, float xs, float ys, int32_t left, int32_t top, int16_t plate);
void write_shape_path_postscript(shape* s, float xs, float ys);
void write_shape_paint_postscript(shape* s, float ys, int16_t plate);
// The page's vector section, after the image: every shown shape and text layer not rendered into
// the image, in the image's frame.
void write_shape_layers_postscript(canvas* doc, float xs, float ys, int32_t left, int32_t top, int16_t plate);
