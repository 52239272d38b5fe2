// PCX files: 1-, 2- and 8-bit palette images, planar 1-bit colour images and 24-bit three-plane
// images are read; the writer always writes a 24-bit, three-plane, run-length encoded file of
// the visible composite.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class canvas;

constexpr int16_t kPcxBadFileAlert = 145;
// Message 114 is another progress title.
constexpr int16_t kPcxReadingProgressItem = 1114;
constexpr int16_t kPcxWritingProgressItem = 137;
constexpr int32_t kPcxHeaderBytes = 128;
constexpr int32_t kPcxPaletteBlockBytes = 769;
constexpr uint8_t kPcxPaletteMarker = 12;

// Writes the canvas to its document file; 0 when written, 1 after the message that says why not.
int16_t write_pcx_file(canvas* c, bool write_info);
// One row of canvas pixels split into red, green and blue planes of the save's bytes per line,
// run-length encoded and written.
void write_pcx_row(std::ostream& out, const uint32_t* row);
// The run-length form the writer gives a sequence of bytes: runs of two or more as 0xC0 + count
// (at most 63) and the value, single bytes of 64 or more escaped as 0xC1 and the byte.
size_t pcx_encode(const uint8_t* bytes, size_t count, uint8_t* out);
// The canvas of the file (into_current: the current canvas takes it), or null after an alert.
// placing clears the mask byte of the palette entries.
canvas* read_pcx_file(std::istream& in, const std::string& name, bool into_current, bool placing);
// Ymax - Ymin + 1 and Xmax - Xmin + 1 of the header at the stream's position; nothing checked.
void pcx_probe_size(std::istream& in, int16_t* height, int16_t* width);
