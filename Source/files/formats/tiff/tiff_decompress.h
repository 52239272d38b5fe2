// The TIFF strip decompressors: LZW decodes a whole strip; PackBits, ThunderScan 4-bit and
// one-dimensional modified Huffman (CCITT, without end-of-line codes) decode a row at a time
// from the strip input that the strip reader points at the current strip. None of them reads
// past the strip's bytes or writes past the buffer it is given, whatever the data says.
#pragma once

#include <cstddef>
#include <cstdint>

// Points the strip input at length bytes with the remaining count the rows may use up, and
// loads the first byte into the bit reader.
void tiff_set_strip_input(const uint8_t* bytes, size_t length, int32_t remaining);
// The next bit of the strip input, most significant first; 0 once the input is used up.
int tiff_read_bit();
// The strip input has no bits left.
bool tiff_strip_input_used_up();

// Makes the table's string space; false without memory.
bool tiff_allocate_lzw_table();
void tiff_free_lzw_table();
// Decodes a whole strip into output (capacity bytes); *produced says how many bytes it gave.
// False on an invalid code, a table or string space that overflows, output that would come
// within 1000 bytes of the capacity, a strip without its first Clear, or input that ends before
// End of Information.
bool tiff_lzw_decode_strip(const uint8_t* compressed, size_t length, uint8_t* output, size_t capacity,
                           size_t* produced);

// One row of byte_count bytes; false when the data ends early or the rows have used more than
// the remaining count.
bool tiff_packbits_row(uint8_t* row, size_t byte_count);
// One row of pixel_count 4-bit pixels, two a byte, high nibble first (row holds
// (pixel_count + 1) / 2 bytes); false when the rows have used more than the remaining count.
bool tiff_thunderscan_row(uint8_t* row, int32_t pixel_count);
// One bilevel row, 1 for black, most significant bit first; row_bytes are cleared first. Never
// fails: bad codes give empty runs, and a strip that ends leaves the rest of the row white.
bool tiff_ccitt_row(uint8_t* row, size_t row_bytes, int32_t pixel_count);
int16_t ccitt_white_run();
int16_t ccitt_black_run();
