// The transparent-layer plug-in's two dab filters. Scratch Remover fills a covered pixel in from
// two samples taken across the stroke; Confusion pulls every pixel of the dab's rectangle towards
// the neighbour whose brightness stands out most.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "plugin/brush_plugin_suite.h"
#include "tbx_basics.h"

class picture;
struct PictureSuite;

// One run of the Scratch Remover's first walk: `pixels` holds the run as read from the picture
// and receives the new pixels; mask[i]'s byte 3 is pixel i's mask byte; (x, y) of pixel 0 is
// (first_column, row) at the pixel centre.
void scratch_remover_run(const PictureSuite& suite, ::picture* p, const DabState* state, const uint8_t* coverage,
                         int16_t count, int16_t first_column, Fixed row_y, Fixed dx, Fixed dy, const uint32_t* mask,
                         uint32_t* pixels);

// Luminance as the brightness comparison weighs it: 30 red + 59 green + 11 blue.
int32_t confusion_luminance(uint32_t pixel, bool over_white);

// One output row of `width` pixels (element x of each row holds the column left of output x);
// mask[j]'s byte 3 is the mask byte of output j.
void confusion_filter_row(const uint32_t* above, const uint32_t* centre, const uint32_t* below, const uint32_t* mask,
                          int32_t width, uint16_t strength, int32_t mode, bool transparent, uint32_t* out);

// Filters the whole clipped rectangle into `dab_buffer` (right - left pixels a row); the
// one-row buffer receives the layer mask's rows when the state asks for them.
void fill_confusion_buffer(const PictureSuite& suite, ::picture* p, const DabState* state, const ShortRect& clipped,
                           int16_t height, int16_t width, uint32_t* const (&rows)[3], uint32_t* one_row,
                           uint32_t* dab_buffer);

namespace TransLayerBrush {

void confusion_dab(void* a1, void* a2, int32_t* centre, ::picture* target, DabState* state);
void scratch_remover_dab(void* a1, void* a2, int32_t* centre, ::picture* target, DabState* state);
void* start_scratch_row(int16_t row, void* context);
void scratch_remover_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t ignored, void* context);
void* start_plain_dab_row(int16_t row, void* context);
void write_back_dab_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t ignored, void* context);

}  // namespace TransLayerBrush
