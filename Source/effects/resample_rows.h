// Scaling one image plane while streaming it: the source rows are asked for one at a time, in
// order from the top, and each finished destination row is handed on at once, so neither plane
// is ever held whole (a plane larger than memory scales row by row through the tile engine).
// Equal sizes pass every row through; fewer rows and not more columns average the area each
// destination pixel covers; anything else interpolates, cubically when asked, bilinearly
// otherwise.
#pragma once

#include <cstdint>

// Fills row with the next source row (source columns 32-bit values).
using ResampleGetRowProc = void (*)(void* context, uint32_t* row);
// Takes the next destination row, which it must neither change nor keep; 1 stops the run.
using ResamplePutRowProc = int16_t (*)(void* context, const uint32_t* row);

constexpr int16_t kResampleDone = 0;
// A row buffer was not available, or the plane's kind of values is not resampled.
constexpr int16_t kResampleNoMemory = 1;
constexpr int16_t kResampleStopped = 2;
constexpr int16_t kResampleAborted = -32768;

// The plane's kinds of values (its tile data type).
constexpr int32_t kResampleColour = 0;   // four 8-bit channels
constexpr int32_t kResampleInteger = 2;  // one signed 32-bit value with a value range
constexpr int32_t kResampleFloat = 3;    // one 32-bit float with a value range
constexpr int32_t kResampleMask = 4;     // the mask byte in bits 24-31
constexpr int32_t kResampleTenBit = 5;   // three 10-bit fields in bits 0-29

// Sizes lie in 1..32767. range_min and range_max are the plane's value range (kinds 2 and 3).
// With check_abort, the user's abort request (Escape in a progress window) is asked after each
// delivered row.
int16_t resample_image_rows(bool use_cubic, int32_t source_rows, int32_t source_columns, int32_t destination_rows,
                            int32_t destination_columns, ResampleGetRowProc get_row, void* get_context,
                            ResamplePutRowProc put_row, void* put_context, bool check_abort, int32_t kind,
                            double range_min, double range_max);

// What every scaling path shares: the sizes, the two callbacks and the abort flag.
struct ResampleRun {
  int32_t source_rows = 0;
  int32_t source_columns = 0;
  int32_t destination_rows = 0;
  int32_t destination_columns = 0;
  ResampleGetRowProc get_row = nullptr;
  void* get_context = nullptr;
  ResamplePutRowProc put_row = nullptr;
  void* put_context = nullptr;
  bool check_abort = false;
};

// Hands one finished row on and applies the stop and abort rules: false when the run ends, with
// its result in result.
bool deliver_resampled_row(const ResampleRun& run, const uint32_t* row, int16_t& result);

// The interpolating paths and the reduction, for kinds 0, 2, 3, 4 and 5; the value range is
// read for kinds 2 and 3 only.
int16_t resample_rows_bilinear(const ResampleRun& run, int32_t kind);
int16_t resample_rows_cubic(const ResampleRun& run, int32_t kind, double range_min, double range_max);
int16_t reduce_rows_by_area(const ResampleRun& run, int32_t kind, double range_min, double range_max);
