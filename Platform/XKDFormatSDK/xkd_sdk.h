// The layered-image library's exported calls. A file holds its facts in a fixed header and its
// flattened composite after it, row by row from the top:
//
//   offset 0   "XKD1"
//          4   width, height (32-bit, little-endian)
//         12   bits per sample, 8 or 16
//         13   resolution unit shown to the user: 0 inches, 1 centimetres
//         14   layer count (16-bit; the layers themselves are not kept in the composite)
//         16   resolution in pixels per inch (IEEE double, little-endian)
//         24   composite rows: per pixel blue, green, red and a spare sample, each 8 or 16 bits
//              (16-bit samples little-endian)
//
// Every call answers 0 on success or one of the negative codes below.
#pragma once

#include <cstdint>

constexpr int32_t kXKDNoError = 0;
constexpr int32_t kXKDCannotOpen = -1;
constexpr int32_t kXKDNotLayeredImage = -2;
constexpr int32_t kXKDUnsupported = -3;
constexpr int32_t kXKDBufferTooSmall = -4;
constexpr int32_t kXKDReadError = -5;
constexpr int32_t kXKDNoMemory = -6;

constexpr uint32_t kXKDHeaderSize = 24;
// The only composite the library decodes, and the only set of options it takes.
constexpr int32_t kXKDCompositeKind = 1;
constexpr int32_t kXKDRowsPerCall = 1;

struct XKDDecoder;

extern "C" {
// The file's facts; row_buffer_size receives the bytes of one composite row.
int32_t GetXKDFileAPIInfo(const char* path, uint32_t* width, uint32_t* height, uint32_t* layer_count,
                          uint8_t* sixteen_bit, double* resolution, uint8_t* unit_flag, int32_t composite_kind,
                          uint32_t* row_buffer_size, int32_t options);
// Opens the composite for decoding rows_per_call rows a call into buffers of buffer_capacity
// bytes; buffer_size receives the bytes a call fills.
int32_t StartDecodeXKDCompositeRows(const char* path, int32_t rows_per_call, XKDDecoder** decoder,
                                    uint32_t* buffer_size, uint32_t buffer_capacity);
// The next rows into buffer; rows receives how many, 0 after the last. A file that ends inside a
// row answers kXKDReadError.
int32_t GetNextXKDCompositeRows(XKDDecoder* decoder, void* buffer, uint32_t* rows);
void StopDecodeXKDCompositeRows(XKDDecoder* decoder);
}
