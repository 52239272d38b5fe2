// Resampling an image streamed row by row: the source hands over the source rows in order from
// the top, the sink takes the output rows in order. Output pixels average the source pixels they
// cover (box filter) when shrinking and repeat the nearest when growing; equal sizes pass every
// row through unchanged.
#pragma once

#include <cstdint>

// The source fills row (the source's width in 32-bit pixels); its result is not used.
using ResampleSource = int16_t (*)(void* state, uint32_t* row);
// The sink takes one output row; 1 stops the resampling.
using ResampleSink = int16_t (*)(void* state, uint32_t* row);

constexpr int16_t kResampleDone = 0;
constexpr int16_t kResampleNoMemory = 1;
constexpr int16_t kResampleStopped = 2;
constexpr int16_t kResampleAborted = -32768;

// flags, method, a and b choose filters of the full effect; this version has one filter and
// ignores them. With check_abort, the user's abort request (Esc in the progress window) ends it.
int16_t resample_image_rows(int16_t flags, int32_t src_rows, int32_t src_columns, int32_t dst_rows,
                            int32_t dst_columns, ResampleSource source, void* source_state, ResampleSink sink,
                            void* sink_state, int16_t method, bool check_abort, double a, double b);
