// Documents saved as TIFF files: the visible composite as one uncompressed, little-endian,
// chunky 8-bit RGB image (with a fourth sample from the first mask channel when asked), in
// strips of at most 32000 bytes, with the resolution and the document's embedded profile.
#pragma once

#include <cstdint>
#include <ostream>

class canvas;

constexpr int16_t kTiffWritingProgressItem = 28;
constexpr int16_t kTiffNothingToWriteAlert = 43;
constexpr int32_t kTiffMostStripBytes = 32000;

// 0 when the file was written, 1 after an alert. with_alpha asks for the mask channel as a
// fourth sample (ignored without one); write_info adds the document information afterwards.
int16_t write_tiff_file(canvas* c, bool with_alpha, bool write_info);
// Writes one row of composite pixels and keeps the strips' offsets and byte counts.
void tiff_write_row(std::ostream& out, const uint32_t* pixels);
