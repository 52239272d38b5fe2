// The staged progress of the effects that run in several steps, and the whole-rectangle copies
// and exchanges between two planes that they share.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class IPictureDatabase;

using CascadeProgress = void (*)(float fraction);

// Reports offset + fraction * scale of the program-wide progress, with the abort check.
void report_scaled_progress(float fraction);
float& scaled_progress_offset();
float& scaled_progress_scale();

// Copies the rectangle from one plane to the other (mask values at byte 0 only when asked),
// reporting each row's share; nothing is copied when its row cannot be had.
void copy_database_rect(IPictureDatabase* source, IPictureDatabase* destination, const ShortRect& rect,
                        CascadeProgress progress, bool mask_only);
// Exchanges the pixels of the rectangle between the two planes, reporting each row's share;
// nothing is exchanged when the rows cannot be had.
void swap_database_rects(IPictureDatabase* first, IPictureDatabase* second, const ShortRect& rect,
                         CascadeProgress progress);
