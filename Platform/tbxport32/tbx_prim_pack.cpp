/*
 * Encodes and decodes rows through cursors owned by the caller. Both directions work on local
 * copies and store them back only at the end, so a failed unpack leaves the caller's pointers
 * where they were. Packing asks run_length at each position whether to emit a repeat or to extend
 * a literal.
 */
#include "tbx_prim_pack.h"

namespace {
constexpr int32_t kMaxPacket = 128;
// Shorter repeats cost as much as literals, so they stay inside literal runs.
constexpr int32_t kMinRun = 3;

// Needs left to be at least 1: the first byte is counted without a test.
int32_t run_length(const uint8_t* p, int32_t left) {
  int32_t n = 1;
  while (n < left && n < kMaxPacket && p[n] == p[0]) ++n;
  return n;
}
}  // namespace

// For example 05 05 05 07 08 becomes FE 05 01 07 08: a repeat of three has header 1 - 3 = -2, then
// two literals have header 1.
void tbx_pack_bits(const uint8_t** src, uint8_t** dst, int16_t src_bytes) {
  if (!src || !dst || !*src || !*dst || src_bytes <= 0) return;
  const uint8_t* in = *src;
  uint8_t* out = *dst;
  int32_t left = src_bytes;
  while (left > 0) {
    int32_t run = run_length(in, left);
    if (run >= kMinRun) {
      *out++ = static_cast<uint8_t>(1 - run);
      *out++ = *in;
      in += run;
      left -= run;
      continue;
    }
    // A literal packet reaches up to the next worthwhile run.
    int32_t n = 0;
    while (n < left && n < kMaxPacket) {
      if (run_length(in + n, left - n) >= kMinRun) break;
      ++n;
    }
    *out++ = static_cast<uint8_t>(n - 1);
    for (int32_t i = 0; i < n; ++i) *out++ = in[i];
    in += n;
    left -= n;
  }
  *src = in;
  *dst = out;
}

bool tbx_unpack_bits(const uint8_t** src, int32_t src_limit, uint8_t** dst, int32_t dst_bytes) {
  if (!src || !dst || !*src || !*dst) return false;
  const uint8_t* in = *src;
  const uint8_t* end = in + src_limit;
  uint8_t* out = *dst;
  int32_t wanted = dst_bytes;
  while (wanted > 0) {
    if (in >= end) return false;
    const int8_t header = static_cast<int8_t>(*in++);
    if (header == -128) continue;
    if (header >= 0) {
      const int32_t n = header + 1;
      // Both limits are checked before a packet is copied, but bytes of earlier packets are
      // already in the output when this fails.
      if (n > wanted || in + n > end) return false;
      for (int32_t i = 0; i < n; ++i) *out++ = *in++;
      wanted -= n;
    } else {
      const int32_t n = 1 - header;
      if (n > wanted || in >= end) return false;
      const uint8_t value = *in++;
      for (int32_t i = 0; i < n; ++i) *out++ = value;
      wanted -= n;
    }
  }
  *src = in;
  *dst = out;
  return true;
}
