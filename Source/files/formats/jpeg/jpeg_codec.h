// The program's JPEG decoding and encoding over the JPEG library: handles and rows for the
// callers, the data source and destinations over file objects and output streams, the recovery
// from library errors (they never end the program: they return to the handle's recovery point
// and the call that met them reports failure), the settings every encode gets, and the colour
// profile carried in APP2 segments.
#pragma once

#include <cstdint>
#include <ostream>

class TQZFile;
struct JpegCodecState;

// Freed by the close routines, which must be called also when the failure flag is set.
struct JpegHandle {
  int32_t output_width = 0;
  int32_t output_height = 0;
  int32_t row_bytes = 0;        // output width x output components
  int32_t component_count = 0;  // as the file's header declares it
  int32_t failed = 0;           // a library error ended the open or a later call
  // The header values the readers look at.
  int32_t colour_space = 0;  // the library's code: 1 grey, 2 RGB, 3 YCbCr, 4 CMYK, 5 YCCK
  int32_t density_unit = 0;  // 0 none, 1 dots per inch, 2 dots per centimetre
  int32_t x_density = 0;
  JpegCodecState* state = nullptr;
};

// Each profile chunk of a written file holds at most this many bytes.
constexpr int32_t kJpegProfileChunk = 0xFD00;

// Reads the header of the open file and starts decompression; always a handle.
JpegHandle* jpeg_open_reader(TQZFile* file);
// 1 when every row was already read (nothing read) or the row could not be decoded (the handle
// fails), else 0 after one row of row_bytes samples went into *row.
int32_t jpeg_read_row(JpegHandle* handle, uint8_t** row);
// True once the file ended before the image did: the library gives the missing rows as they
// stand, so they read without failing.
bool jpeg_input_ran_out(const JpegHandle* handle);
// The profile bytes the header carried (owned by the handle until it closes).
bool jpeg_get_icc_profile(JpegHandle* handle, const uint8_t** start, uint32_t* length);
int32_t jpeg_close_reader(JpegHandle* handle);

// Starts compression into the file or, when it is null, the stream. colour_space is the
// library's code of the input; quality and smoothing are fractions from 0 to 1; density in
// pixels per inch; a null profile or length 0 embeds none.
JpegHandle* jpeg_open_writer(TQZFile* file, std::ostream* stream, int32_t width, int32_t height, int32_t components,
                             int32_t colour_space, bool progressive, float quality, float smoothing, uint16_t density,
                             const uint8_t* profile, uint32_t profile_length);
// 0 when the row of width x components samples was taken; nonzero when all rows were written
// already (nothing is written) or the library refused it.
int32_t jpeg_write_row(JpegHandle* handle, const uint8_t* const* row);
// Finishes the file; true when the library warned during the encode. finished, when given, is
// set to whether the file was finished: the last bytes go out while finishing, so a disk that
// fills up there leaves a cut file although every row was taken.
bool jpeg_close_writer(JpegHandle* handle, bool* finished = nullptr);

// What the encoder asked of the library (for the callers' checks of what they were given).
int32_t jpeg_library_quality(float quality);
