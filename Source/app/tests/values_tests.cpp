/*
 * Pins down the program's basic value types and conversions: stored record layouts, four-character
 * codes, fixed point, rounding, byte swaps, packed colours and rectangle arithmetic. The cases
 * call free functions on local values and share no state. One colour case also needs an open
 * drawing port, because it sets and reads the colours through the toolbox layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/graphics/packed_colours.h"
#include "app/values/byte_order.h"
#include "app/values/long_rects.h"
#include "app/values/roundings.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"  // the layer's
#include "TbxFileLocation.h"

namespace {

TEST(StoredLayouts, FileLocationIsPackedWithTheFolderIdUnaligned) {
  FileLocation location;
  location.volume = -3;
  location.parentId = 0x11223344;
  location.name[0] = 1;
  location.name[1] = 'A';
  // The raw bytes show the offsets: the volume takes bytes 0 and 1, the folder id 2 to 5, and the
  // name starts at 6 with its length byte. Padding ahead of the id would move 0x44 from byte 2 to
  // byte 4. Values are little-endian, so -3 (0xFFFD) is stored as FD FF.
  uint8_t bytes[70];
  std::memcpy(bytes, &location, sizeof bytes);
  EXPECT_EQ(bytes[0], 0xFD);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x44);
  EXPECT_EQ(bytes[5], 0x11);
  EXPECT_EQ(bytes[6], 1);
  EXPECT_EQ(bytes[7], 'A');
  EXPECT_EQ(sizeof(ShortRect), 8u);
  EXPECT_EQ(sizeof(LongRect), 16u);
  EXPECT_EQ(sizeof(LongPoint), 8u);
  EXPECT_EQ(sizeof(RgbColor16), 6u);
}

TEST(FourCharacterCodes, FirstCharacterIsTheMostSignificantByte) {
  EXPECT_EQ(fourcc("RIFF"), 0x52494646u);
  const uint32_t code = fourcc("RIFF");
  char memory[4];
  std::memcpy(memory, &code, 4);
  // The code is a number with 'R' in its top byte, so a little-endian copy to memory reads
  // backwards. Comparing a code with raw file bytes therefore needs a swap.
  EXPECT_EQ(std::string(memory, 4), "FFIR");
  EXPECT_EQ(kAnyFourCC, 0x3F3F3F3Fu);
}

TEST(FixedPoint, ConvertsWithHalfAddedAndTruncated) {
  EXPECT_EQ(fixed_from_real(1.0), 0x10000);
  EXPECT_EQ(fixed_from_real(0.5), 0x8000);
  EXPECT_EQ(fixed_from_real(-1.0), -0xFFFF);  // -65536 + 0.5 truncates towards zero
  EXPECT_DOUBLE_EQ(real_from_fixed(0x18000), 1.5);
}

// One input with its result under both rules. They part only at exact halves: 2.5 goes to the even
// 2 under the first and away from zero to 3 under the second.
struct RoundCase {
  double x;
  int32_t nearest;
  int16_t half_away;
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, MatchesTheTwoHalfRules) {
  EXPECT_EQ(round_to_nearest(GetParam().x), GetParam().nearest);
  EXPECT_EQ(round_half_away_to_short(float(GetParam().x)), GetParam().half_away);
}

// The last case overflows the short on purpose: 40000 fits the 32-bit result, while the 16-bit one
// wraps to 40000 - 65536 = -25536.
INSTANTIATE_TEST_SUITE_P(Values, Rounding,
                         ::testing::Values(RoundCase{2.5, 2, 3}, RoundCase{-2.5, -2, -3},
                                           RoundCase{2.7, 3, 3}, RoundCase{-2.7, -3, -3},
                                           RoundCase{2.2, 2, 2}, RoundCase{0.0, 0, 0},
                                           RoundCase{40000.0, 40000, -25536}));

// The parameterised cases run as suite "Values/Rounding", so this plain case can use the name
// "Rounding" without clashing over the fixture class.
TEST(Rounding, NotANumberRoundsLikeThePositiveBranch) {
  EXPECT_EQ(round_half_away_to_short(std::nanf("")), 0);
}

TEST(ByteSwaps, ReverseFieldsOfEverySize) {
  uint8_t two[2] = {1, 2};
  swap_bytes16(two);
  EXPECT_EQ(two[0], 2);
  uint32_t four = 0x11223344;
  swap_bytes32(&four);
  EXPECT_EQ(four, 0x44332211u);
  uint64_t eight = 0x0102030405060708ull;
  swap_bytes64(&eight);
  EXPECT_EQ(eight, 0x0807060504030201ull);
  char three[] = "ABC";
  // Odd lengths keep their middle byte: with 3 bytes A and C change places and B stays. Lengths 1
  // and 0 must leave the data alone.
  swap_bytes_n(3, three);
  EXPECT_STREQ(three, "CBA");
  char five[] = "ABCDE";
  swap_bytes_n(5, five);
  EXPECT_STREQ(five, "EDCBA");
  char one[] = "A";
  swap_bytes_n(1, one);
  swap_bytes_n(0, one);
  EXPECT_STREQ(one, "A");
}

TEST(Colours, PackedWidensByTwoFiftySeven) {
  RgbColor16 c;
  EXPECT_EQ(rgb16_from_packed(&c, 0xFFFFFFFF), &c);
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.blue, 0xFFFF);
  // Each 8-bit part is multiplied by 257, which repeats the byte: 0x80 becomes 0x8080 = 32896 and
  // 0xFF becomes 0xFFFF, so full intensity stays full. Red comes from bits 16 to 23, green from 8
  // to 15, blue from the lowest eight.
  rgb16_from_packed(&c, 0x00FF8000);
  EXPECT_EQ(c.red, 65535);
  EXPECT_EQ(c.green, 32896);
  EXPECT_EQ(c.blue, 0);
}

TEST(Colours, PackedColoursBecomeThePortColours) {
  TbxCGrafPort port{};
  // The colour calls name no port and so depend on this one being open; both colours are read back
  // before it closes.
  tbx_open_port(&port);
  set_fore_color_packed(0x00FF8000);
  set_back_color_packed(0x00000080);
  RgbColor16 fore, back;
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  tbx_close_port(&port);
  EXPECT_EQ(fore.red, 65535);
  EXPECT_EQ(fore.green, 32896);
  EXPECT_EQ(fore.blue, 0);
  EXPECT_EQ(back.red, 0);
  EXPECT_EQ(back.blue, 0x8080);
}

TEST(LongRects, ResetAccumulatorTakesTheFirstOperandExactly) {
  LongRect r;
  // Reset leaves an inside-out rectangle, with left at the largest value and bottom at the lowest
  // used. The minimum and maximum taken by the first union or point then yield exactly that
  // operand, with no separate "empty" flag.
  long_rect_reset(r);
  EXPECT_EQ(r.left, 2147483647);
  EXPECT_EQ(r.bottom, -2147483647);
  long_rect_union(LongRect{10, 20, 30, 40}, r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  long_rect_reset(r);
  long_rect_add_point(LongPoint{5, -7}, r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.top, -7);
  EXPECT_EQ(r.bottom, -7);
  // The point widens only the sides it lies beyond: left goes from 5 to -1 and bottom from -7 to
  // 3. Points are given horizontal first.
  long_rect_add_point(LongPoint{-1, 3}, r);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.bottom, 3);
}

TEST(LongRects, EdgesCountAsInsideAndTouchingIsNotDisjoint) {
  const LongRect r{0, 0, 10, 10};
  EXPECT_TRUE(long_rect_contains_point(LongPoint{10, 10}, r));
  EXPECT_FALSE(long_rect_contains_point(LongPoint{11, 5}, r));
  // Both rectangles hold the line x = 10, so they meet. Starting at 11 leaves no shared
  // coordinate.
  EXPECT_FALSE(long_rect_disjoint(r, LongRect{10, 0, 20, 10}));
  EXPECT_TRUE(long_rect_disjoint(r, LongRect{11, 0, 20, 10}));
  EXPECT_TRUE(long_rect_disjoint(LongRect{0, 11, 5, 20}, r));
  EXPECT_TRUE(long_rect_inside(LongRect{2, 2, 10, 10}, r));
  EXPECT_FALSE(long_rect_inside(LongRect{-1, 2, 5, 5}, r));
}

TEST(EventRecord, KeepsTheToolboxFieldOrder) {
  TbxEventRecord e;
  e.what = kTbxKeyDown;
  e.message = 'a';
  // Only the order of the fields is compared, not fixed offsets, since message is wide enough to
  // carry a window pointer.
  EXPECT_LT(offsetof(TbxEventRecord, what), offsetof(TbxEventRecord, message));
  EXPECT_LT(offsetof(TbxEventRecord, message), offsetof(TbxEventRecord, when));
  EXPECT_LT(offsetof(TbxEventRecord, where), offsetof(TbxEventRecord, modifiers));
  EXPECT_EQ(e.message & 0xFF, uintptr_t('a'));
}

}  // namespace
