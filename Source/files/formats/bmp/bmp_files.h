// Windows bitmap files: uncompressed 4-, 8- and 24-bit bottom-up files with the 40-byte
// information header are read; the writer always writes an uncompressed 24-bit bottom-up file of
// the visible composite.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class canvas;

constexpr int16_t kBmpBadFileAlert = 144;
constexpr int16_t kBmpUnsupportedAlert = 147;
// The progress titles sit past the messages already numbered 113 and 136.
constexpr int16_t kBmpReadingProgressItem = 1113;
constexpr int16_t kBmpWritingProgressItem = 1136;
constexpr int32_t kBmpFileHeaderBytes = 14;
constexpr int32_t kBmpInfoHeaderBytes = 40;

// Bytes of one stored row: the pixels' bytes rounded up to a multiple of 4.
int32_t bmp_row_size(int32_t width, int32_t bits_per_pixel);

// Writes the canvas to its document file; 0 when written, 1 after the message that says why not.
int16_t write_bmp_file(canvas* c, bool write_info);
// One row of width pixels as blue, green, red bytes and the zero pad, with the width and row
// size of the save under way.
void write_bmp_row(std::ostream& out, uint32_t* row);
// The canvas of the file (into_current: the current canvas takes it), or null after an alert.
// placing gives every pixel the mask byte 0 instead of 255.
canvas* read_bmp_file(std::istream& in, const std::string& name, bool into_current, bool placing);
// The low 16 bits of the height and width fields; nothing checked.
void bmp_probe_size(std::istream& in, int16_t* height, int16_t* width);
