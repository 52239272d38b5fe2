// Feathering: the edge of a mask softened by a radius with one or two stages of a box filter
// (close to a bell-shaped blur), the rectangle grown by the spread. The feather command, the
// friskets' rasterising and the effects call it. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class IPictureDatabase;
class picture;

// The box half-width and stage count for a 16.16 radius: one stage below 3 pixels, else two
// of 71 percent of it.
int16_t feather_box_radius(int32_t radius, bool* two_stages);
// How far beyond the rectangle given a feathering of that 16.16 radius changes the mask: the
// reach of its filtered lines and of the further stage's window.
int16_t feather_spread(int32_t radius);
// Feathers the mask that the canvas's selected channel row edits (a mask channel or a layer
// mask); nothing, rect unchanged, for any other row. rect (canvas coordinates) becomes the
// changed area.
void feather_edit_mask(canvas* c, ShortRect* rect, int32_t radius);
// Feathers the picture's separate mask plane (mask_plane) or the top byte of its colour pixels;
// rect (the picture's coordinates) becomes the changed area; with update_bounds the picture's
// bounds are recomputed from its tiles.
void feather_picture_mask(ShortRect* rect, int32_t radius, picture* p, bool mask_plane, bool update_bounds);
// The same over the top byte of a plane of the given size that belongs to no picture (a scratch
// plane).
void feather_database_mask(IPictureDatabase* db, int16_t height, int16_t width, ShortRect* rect, int32_t radius);
// count values of a row of the chosen plane from column on, the row clamped into the picture
// and the columns outside it repeating the nearest value.
void read_plane_row_padded(picture* p, bool mask_plane, int16_t row, int16_t column, int16_t count, uint32_t* out);
