// Decoding a JPEG held in memory, one row at a time, into pixels of 4 bytes in the order blue,
// green, red and a fourth byte, the layout the thumbnail bitmaps are drawn from.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// The library's error manager with the point an error jumps back to.
struct JpegErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

struct JpegMemoryReader {
  uint32_t output_width = 0;
  uint32_t output_height = 0;
  bool error = false;  // set when the header could not be read or decompression not started
  jpeg_decompress_struct* decompress = nullptr;
  JpegErrorJump* errors = nullptr;
};

// Always a new reader; its error flag tells whether decoding can go on. The block must stay
// alive until the reader is closed.
JpegMemoryReader* open_jpeg_memory_reader(const uint8_t* block, int32_t length);
// 1 when every row has been read already; else decodes the next row into the caller's row (output
// width × 4 bytes) and returns 0. A decoding error returns -1 and sets the error flag.
int read_jpeg_row(JpegMemoryReader* reader, uint8_t* row);
// Errors while finishing or destroying the decompression are ignored.
void close_jpeg_memory_reader(JpegMemoryReader* reader);
// Makes the block the library's data source. A stream that ends early is completed with an
// end-of-image marker, so the library fills the missing rows as for any premature end.
void jpeg_memory_src(jpeg_decompress_struct* decompress, const uint8_t* block, int32_t length);
