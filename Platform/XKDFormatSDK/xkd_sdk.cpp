/*
 * Reads layered-image files: the header's facts in one call, and the flattened composite one row
 * at a time through a decoder. Both calls that take a path go through read_header, which checks
 * the header and leaves the stream at the first row. A successful start hands that stream to the
 * decoder, the next-rows call counts it down to zero, and the stop call closes the file and frees
 * the decoder.
 */
#include "xkd_sdk.h"

#include <cstdio>
#include <cstring>
#include <new>

// Owns the open file, whose position stays at the start of the next row as long as reads succeed.
// rows_left drops only after a whole row has arrived.
struct XKDDecoder {
  std::FILE* file = nullptr;
  uint32_t row_bytes = 0;
  uint32_t rows_left = 0;
};

namespace {

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, unit = 0;
  uint16_t layers = 0;
  double resolution = 0;
};

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

int32_t read_header(std::FILE* f, Header& h) {
  uint8_t b[kXKDHeaderSize];
  if (std::fread(b, 1, sizeof b, f) != sizeof b || std::memcmp(b, "XKD1", 4) != 0) return kXKDNotLayeredImage;
  h.width = le32(b + 4);
  h.height = le32(b + 8);
  h.depth = b[12];
  h.unit = b[13];
  h.layers = static_cast<uint16_t>(b[14] | b[15] << 8);
  uint64_t bits = uint64_t(le32(b + 16)) | uint64_t(le32(b + 20)) << 32;
  std::memcpy(&h.resolution, &bits, sizeof h.resolution);
  // Past this check depth is 8 or 16, so depth / 2 below is the 4 or 8 bytes of one four-sample
  // pixel.
  if (h.width == 0 || h.height == 0 || (h.depth != 8 && h.depth != 16) || h.unit > 1) return kXKDUnsupported;
  // A row must be addressable in 32 bits.
  if (uint64_t(h.width) * (h.depth / 2) > 0xFFFFFFFFu) return kXKDUnsupported;
  return kXKDNoError;
}

// The product cannot wrap for a header that read_header accepted: with 16-bit samples the widest
// row let through is 536870911 pixels. A row of 100 pixels takes 400 bytes at depth 8 and 800 at
// depth 16.
uint32_t row_bytes_of(const Header& h) { return h.width * (h.depth == 16 ? 8u : 4u); }

}  // namespace

extern "C" {

int32_t GetXKDFileAPIInfo(const char* path, uint32_t* width, uint32_t* height, uint32_t* layer_count,
                          uint8_t* sixteen_bit, double* resolution, uint8_t* unit_flag, int32_t composite_kind,
                          uint32_t* row_buffer_size, int32_t options) {
  if (!path) return kXKDCannotOpen;
  if (composite_kind != kXKDCompositeKind || options != 0) return kXKDUnsupported;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return kXKDCannotOpen;
  Header h;
  const int32_t result = read_header(f, h);
  std::fclose(f);
  if (result != kXKDNoError) return result;
  // Outputs are written only once the header has passed, and a null one is skipped.
  if (width) *width = h.width;
  if (height) *height = h.height;
  if (layer_count) *layer_count = h.layers;
  if (sixteen_bit) *sixteen_bit = h.depth == 16 ? 1 : 0;
  if (resolution) *resolution = h.resolution;
  if (unit_flag) *unit_flag = h.unit;
  if (row_buffer_size) *row_buffer_size = row_bytes_of(h);
  return kXKDNoError;
}

int32_t StartDecodeXKDCompositeRows(const char* path, int32_t rows_per_call, XKDDecoder** decoder,
                                    uint32_t* buffer_size, uint32_t buffer_capacity) {
  if (!decoder) return kXKDUnsupported;
  *decoder = nullptr;
  if (rows_per_call != kXKDRowsPerCall) return kXKDUnsupported;
  if (!path) return kXKDCannotOpen;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return kXKDCannotOpen;
  Header h;
  const int32_t result = read_header(f, h);
  if (result != kXKDNoError) {
    std::fclose(f);
    return result;
  }
  // Checked before the decoder exists, so this failure has only the file to close.
  if (buffer_capacity < row_bytes_of(h)) {
    std::fclose(f);
    return kXKDBufferTooSmall;
  }
  auto* d = new (std::nothrow) XKDDecoder;
  if (!d) {
    std::fclose(f);
    return kXKDNoMemory;
  }
  d->file = f;
  d->row_bytes = row_bytes_of(h);
  d->rows_left = h.height;
  if (buffer_size) *buffer_size = d->row_bytes;
  *decoder = d;
  return kXKDNoError;
}

int32_t GetNextXKDCompositeRows(XKDDecoder* decoder, void* buffer, uint32_t* rows) {
  if (rows) *rows = 0;
  if (!decoder || !buffer) return kXKDUnsupported;
  // After the last row the answer is success with zero rows, which is how a reading loop tells the
  // end from an error.
  if (decoder->rows_left == 0) return kXKDNoError;
  if (std::fread(buffer, 1, decoder->row_bytes, decoder->file) != decoder->row_bytes) return kXKDReadError;
  --decoder->rows_left;
  if (rows) *rows = 1;
  return kXKDNoError;
}

void StopDecodeXKDCompositeRows(XKDDecoder* decoder) {
  if (!decoder) return;
  if (decoder->file) std::fclose(decoder->file);
  delete decoder;
}

}  // extern "C"
