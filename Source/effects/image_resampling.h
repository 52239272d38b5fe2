// Resampling an image row by row: the source is read one row at a time through the reader and
// each destination row handed to the writer, so neither image needs to be held whole.
#pragma once

#include <cstdint>

// Fills out with source row `row` (columns 32-bit pixels).
using ResampleRowReader = void (*)(void* context, int32_t row, uint32_t* out);
// Takes destination row `row` (columns 32-bit pixels).
using ResampleRowWriter = void (*)(void* context, int32_t row, const uint32_t* pixels);

// Method 1 averages the source pixels each destination pixel covers (at least the nearest one);
// any other method takes the nearest source pixel. The trailing values are the caller's and are
// not used here.
void resample_image_rows(int16_t method, int32_t source_rows, int32_t source_columns, int32_t rows, int32_t columns,
                         ResampleRowReader reader, void* reader_context, ResampleRowWriter writer,
                         void* writer_context, int32_t, int32_t, double, double);
