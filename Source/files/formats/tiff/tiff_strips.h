// Where a TIFF image's strips lie and how they become rows of canvas pixels: the strip reader
// steps from strip to strip, hands compressed strips to the decompressors, undoes the
// horizontal predictor and WhiteIsZero, and converts every accepted photometric kind and depth
// (palette, grey, RGB, CMYK, with an alpha sample) into 0xMMRRGGBB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

class CmykImportConverter;

// Works out the strip layout of the chosen directory, reads the strip offsets and byte counts
// and allocates the per-plane buffers; false when memory is lacking.
bool tiff_prepare_strips(std::istream& in);
// Back to before the first strip, every plane at its first strip offset.
void tiff_reset_strips();
// The next row into width pixels of out.
void tiff_read_row(std::istream& in, uint32_t* out);
// The next row of the image as width canvas pixels; a strip that failed to decode, and every
// row after it, comes out white with mask 0.
void tiff_decode_row(CmykImportConverter* transform, std::istream& in, uint32_t* pixels);
// n CMYK pixels (cyan in the top byte) into 0xMMRRGGBB with the default mask byte, through the
// import transform when one is to be used, else by the simple subtraction; out may be the input.
void tiff_cmyk_row_to_rgb(CmykImportConverter* transform, uint32_t* cmyk, uint32_t* out, int32_t n);
void tiff_free_read_buffers();
void tiff_clear_read_buffers();

// Reads up to n bytes at the offset of the file; how many came. A short or failed read leaves
// the stream usable for the next one.
size_t tiff_read_at(std::istream& in, uint64_t offset, void* out, size_t n);
// The values of a field at its own type (BYTE, SHORT or LONG), from the entry itself when they
// fit in its four bytes, else from the offset it holds; at most max_count of them, and only
// those the file really holds.
std::vector<uint32_t> tiff_field_values(std::istream& in, const struct TiffField& field, uint32_t max_count);
