/*
 * Checks the run-length packer against a known byte sequence, then packs a long row and unpacks it
 * again, and finally feeds the unpacker a packet cut short. Both calls move the caller's source
 * and destination pointers, so the tests measure what was consumed and written from where those
 * pointers end up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tbx_prim_pack.h"

namespace {

std::vector<uint8_t> pack(const std::vector<uint8_t>& in) {
  // Room for the worst case, one header byte per 128 literals: 700 bytes get 700 + 5 + 2 = 707,
  // and six headers need 706.
  std::vector<uint8_t> out(in.size() + in.size() / 128 + 2);
  const uint8_t* s = in.data();
  uint8_t* d = out.data();
  tbx_pack_bits(&s, &d, static_cast<int16_t>(in.size()));
  EXPECT_EQ(s, in.data() + in.size());
  out.resize(static_cast<size_t>(d - out.data()));
  return out;
}

TEST(PackBits, MatchesTheClassicExample) {
  const std::vector<uint8_t> in = {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA,
                                   0x80, 0x00, 0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                   0xAA, 0xAA, 0xAA, 0xAA};
  const std::vector<uint8_t> want = {0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA,
                                     0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA};
  EXPECT_EQ(pack(in), want);
}

TEST(PackBits, LongRowsRoundTripInPacketsOfAtMost128) {
  std::vector<uint8_t> in(700);
  // The 300 equal bytes exceed one packet; after them neighbours always differ, since 37 is odd.
  for (size_t i = 0; i < in.size(); ++i) in[i] = i < 300 ? 7 : static_cast<uint8_t>(i * 37);
  std::vector<uint8_t> packed = pack(in);
  EXPECT_EQ(packed[0], 0x81);  // a run of 128
  std::vector<uint8_t> back(in.size());
  const uint8_t* s = packed.data();
  uint8_t* d = back.data();
  ASSERT_TRUE(tbx_unpack_bits(&s, static_cast<int32_t>(packed.size()), &d, 700));
  EXPECT_EQ(back, in);
  EXPECT_EQ(s, packed.data() + packed.size());
}

TEST(PackBits, TruncatedInputIsRefused) {
  // Header 0x05 announces six literals, but two follow.
  const std::vector<uint8_t> packed = {0x05, 1, 2};
  std::vector<uint8_t> back(6);
  const uint8_t* s = packed.data();
  uint8_t* d = back.data();
  EXPECT_FALSE(tbx_unpack_bits(&s, 3, &d, 6));
}

}  // namespace
