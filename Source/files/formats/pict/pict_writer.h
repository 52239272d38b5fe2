// Writing a canvas as a PICT version-2 file: the visible composite as 32-bit direct pixels in
// bands of at most 0x40000 bytes, each row's alpha, red, green and blue planes packed.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "files/formats/pict/pict_records.h"

class canvas;

// Message 219 says something else.
constexpr int16_t kPictTooWideAlert = 1219;
// The frame is kept in 16-bit points: a side past this many (a tall or wide picture at a low
// resolution) cannot be stored, and the message names the least resolution that fits.
constexpr int16_t kPictFrameTooLargeAlert = 1222;
constexpr int32_t kPictMaxFrameSide = 32767;
constexpr int16_t kPictWritingProgressItem = 30;
constexpr int32_t kPictMaxWidth = 4095;
constexpr int32_t kPictBandBytes = 0x40000;
constexpr int32_t kPictMaxPackPiece = 127;

// The write under way, shared with the row encoder.
struct PictWriteState {
  int16_t rows_written = 0;
  int16_t band_rows = 0;
  int16_t height = 0;
  int16_t band_end = 0;
  int16_t width = 0;
  PictFileHead head;
  std::vector<uint8_t> planes;  // the row's four planes
  std::vector<uint8_t> packed;  // and their packed bytes
};
PictWriteState& pict_write_state();

// The least whole resolution (pixels per inch) at which a side of the pixels fits the frame.
int32_t pict_least_resolution(int32_t pixels);

// Rows of one band for a picture of the width and height.
int16_t pict_band_rows(int32_t width, int32_t height);

// Writes the canvas to its document file; write_info has no effect on a PICT file. 0 when
// written, 1 after the message that says why not.
int16_t write_pict_file(canvas* c, bool write_info);
// Writes one row record of width pixels 0xAARRGGBB, and after the last row of a band (rows
// remaining) the next band's direct-pixels record at an even position.
void write_pict_pixel_row(std::ostream& out, const uint32_t* row);
