// Run-length packing of byte rows in the classic packed-bits form: a header byte n of 0..127
// precedes n + 1 literal bytes, a header of -1..-127 (0x81..0xFF) says the next byte repeats
// 1 - n times; 0x80 is never written.
#pragma once

#include <cstdint>

// Packs src_bytes bytes from *src into *dst and advances both pointers past what was read and
// written. The output is at most src_bytes + (src_bytes + 127) / 128 bytes.
void tbx_pack_bits(const uint8_t** src, uint8_t** dst, int16_t src_bytes);
// Unpacks from *src until dst_bytes bytes are written to *dst, advancing both pointers; false
// when the packed data ends early (limit: the bytes available at *src) or overruns dst_bytes.
bool tbx_unpack_bits(const uint8_t** src, int32_t src_limit, uint8_t** dst, int32_t dst_bytes);
