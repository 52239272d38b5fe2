// Filling a rectangle of a picture's planes with a value, copying a rectangle of plane 0 within
// or between pictures, and writing a column through the selection.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

// Plane 0 takes the value (or, without whole values, its colour bytes under the stored top
// bytes); the kind's other planes take their empty values. Leaves the watch cursor showing.
void fill_picture_rect(picture* target, const ShortRect* rect, uint32_t value, bool whole_values,
                       bool show_progress);
// Copies plane 0 of rect to (dest_h, dest_v); bits outside mask keep the destination's.
void copy_picture_rect(const ShortRect* rect, int16_t dest_h, int16_t dest_v, uint32_t mask,
                       picture* source, picture* destination);
// Writes a column of count values down from (row, column), mixed through the selection when
// drawing is limited to it. stored, when given, is the column's current contents.
void put_column_by_mask(picture* target, int16_t row, int16_t column, int16_t count,
                        uint32_t* pixels, const uint32_t* stored);
