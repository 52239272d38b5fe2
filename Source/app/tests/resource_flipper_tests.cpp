/*
 * Checks the byte-order conversion of resource records, type by type. A test fills a buffer with a
 * recognisable pattern, converts it under a four-letter type code and compares chosen ranges with
 * the original, expecting each field either reversed or untouched. Direction 1 turns stored
 * big-endian data into the little-endian form used in memory, and direction 0 goes the other way.
 * Records that carry a count or a rectangle need it set in the byte order of the side they start
 * from, because the conversion reads it to decide how far to go.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "app/files/resource_flipper.h"
#include "tbx_basics.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the first match. SESP stands in the list twice, at 42 and 50, so its lookup gives 42. An
// unknown code gives -1.
int16_t index_of(const char (&code)[5]) {
  for (int i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == fourcc(code)) return int16_t(i);
  return -1;
}

Bytes counting(size_t n) {
  Bytes b(n);
  // Gives 1, 8, 15, 22 and so on. Since 7 and 256 share no factor, a value returns only after 256
  // bytes, so the bytes within a field all differ and a reversed field cannot pass for an
  // untouched one.
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
  return b;
}

void put_be16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void put_le16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// True if the field holds its old bytes in opposite order: 01 08 0F 16 must have become 16 0F 08
// 01. The width matters, since two swapped halves would not pass as one reversed field.
bool reversed(const Bytes& before, const Bytes& after, size_t at, size_t width) {
  for (size_t i = 0; i < width; ++i)
    if (after[at + i] != before[at + width - 1 - i]) return false;
  return true;
}
bool same(const Bytes& before, const Bytes& after, size_t at, size_t width) {
  return std::memcmp(before.data() + at, after.data() + at, width) == 0;
}

// Takes the buffer by value, so the caller keeps the original for comparison. The conversion
// itself works in place.
Bytes flipped(const char (&code)[5], Bytes b, int direction = 1) {
  EXPECT_EQ(flip_resource_by_kind(direction, index_of(code), int32_t(b.size()), b.data()), 1);
  return b;
}

TEST(FlipperTypeList, HoldsTheTypesInOrderWithTheTerminator) {
  EXPECT_EQ(kFlipperTypeList[0], fourcc("nrct"));
  EXPECT_EQ(kFlipperTypeList[6], fourcc("BRSQ"));
  EXPECT_EQ(kFlipperTypeList[42], fourcc("SESP"));
  EXPECT_EQ(kFlipperTypeList[50], fourcc("SESP"));
  EXPECT_EQ(kFlipperTypeList[96], fourcc("BMP "));
  EXPECT_EQ(kFlipperTypeList[104], fourcc("PLIB"));
  EXPECT_EQ(kFlipperTypeList[106], fourcc("TJPG"));
  EXPECT_EQ(kFlipperTypeList[107], fourcc("JPIC"));
  EXPECT_EQ(kFlipperTypeList[108], fourcc("PIKT"));
  EXPECT_EQ(kFlipperTypeList[109], 0u);
  char text[4];
  // The code's first letter is in the highest byte of the number, so a little-endian machine
  // stores the letters backwards.
  std::memcpy(text, &kFlipperTypeList[0], 4);
  EXPECT_EQ(std::string(text, 4), "tcrn");  // little-endian in memory
}

class UnruledTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(UnruledTypes, ComeBackUnchanged) {
  const char* name = GetParam();
  const char code[5] = {name[0], name[1], name[2], name[3], 0};
  int16_t index = -1;
  for (int i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == fourcc(code)) index = int16_t(i);
  ASSERT_GE(index, 0);
  Bytes b = counting(64), original = b;
  // These types are in the list but have no conversion rule; the call still returns 1.
  EXPECT_EQ(flipper_callback(1, index, int32_t(b.size()), b.data()), 1);
  EXPECT_EQ(b, original);
}

INSTANTIATE_TEST_SUITE_P(Types, UnruledTypes, ::testing::Values("PGIN", "TRSL", "WELC", "PICT", "TJPG"));

TEST(Flipper, IndexOutsideTheListChangesNothing) {
  Bytes b = counting(16), original = b;
  // Tests the positions just before and just after the valid range.
  EXPECT_EQ(flipper_callback(1, -1, 16, b.data()), 1);
  EXPECT_EQ(flipper_callback(1, kFlipperTypeCount, 16, b.data()), 1);
  EXPECT_EQ(b, original);
}

TEST(Flipper, WholeRecordRules) {
  // The 22 bytes are eleven 16-bit values but only five 32-bit ones with two bytes over, which
  // shows how each rule treats a remainder.
  const Bytes b = counting(22);
  Bytes r = flipped("nrct", b);
  EXPECT_TRUE(reversed(b, r, 0, 2) && reversed(b, r, 20, 2));
  r = flipped("SIZE", b);
  EXPECT_TRUE(reversed(b, r, 0, 4) && reversed(b, r, 16, 4));
  EXPECT_TRUE(same(b, r, 20, 2));  // remainder left alone
  r = flipped("LONG", b);
  EXPECT_TRUE(reversed(b, r, 0, 4) && same(b, r, 4, 18));
  r = flipped("SCKS", b);
  EXPECT_TRUE(reversed(b, r, 0, 2) && same(b, r, 2, 20));
  r = flipped("J3BS", b);
  EXPECT_TRUE(reversed(b, r, 0, 2) && reversed(b, r, 6, 2) && same(b, r, 8, 14));
}

TEST(Flipper, PpicOnlyItsFirstTwentyBytes) {
  const Bytes b = counting(40);
  const Bytes r = flipped("PPIC", b);
  EXPECT_TRUE(reversed(b, r, 0, 2) && reversed(b, r, 18, 2));
  EXPECT_TRUE(same(b, r, 20, 20));
}

TEST(Flipper, PreferenceRecordSwapsExactlyItsListedFields) {
  const Bytes b = counting(712);
  const Bytes r = flipped("BRSQ", b);
  // The two lists of swapped fields and the untouched ranges below together cover all 712 bytes,
  // so a changed field must move from one group to the other.
  for (size_t at : {2, 68, 648, 650, 690, 698, 706}) EXPECT_TRUE(reversed(b, r, at, 2)) << at;
  for (size_t at : {644, 656, 664, 668, 672, 678, 682, 686, 692, 700}) EXPECT_TRUE(reversed(b, r, at, 4)) << at;
  EXPECT_TRUE(same(b, r, 0, 2));
  EXPECT_TRUE(same(b, r, 4, 64));
  EXPECT_TRUE(same(b, r, 70, 574));
  EXPECT_TRUE(same(b, r, 652, 4));
  EXPECT_TRUE(same(b, r, 660, 4));
  EXPECT_TRUE(same(b, r, 676, 2));
  EXPECT_TRUE(same(b, r, 696, 2));
  EXPECT_TRUE(same(b, r, 704, 2));
  EXPECT_TRUE(same(b, r, 708, 4));  // the unaligned field at 709 stays
}

TEST(Flipper, ShortRecordIsNeverTouchedBeyondItsEnd) {
  Bytes buffer = counting(800);
  const Bytes original = buffer;
  // The record is said to be 646 bytes long while the buffer has 800. The field at 644 would need
  // bytes up to 647, so it must be left whole instead of being half swapped.
  flip_resource_by_kind(1, index_of("BRSQ"), 646, buffer.data());  // cuts the field at 644
  EXPECT_TRUE(reversed(original, buffer, 68, 2));
  EXPECT_TRUE(same(original, buffer, 644, 156));
  Bytes weave = counting(5400), weave_original = weave;
  // The values start at 5396, so a length of 5397 holds one byte of the first. The field at 5136
  // lies well inside and is still converted.
  flip_resource_by_kind(1, index_of("WEAV"), 5397, weave.data());  // the 256 values cut after one byte
  EXPECT_TRUE(reversed(weave_original, weave, 5136, 4));
  EXPECT_TRUE(same(weave_original, weave, 5396, 4));
}

TEST(Flipper, TailRunsFollowTheirHeads) {
  const Bytes b = counting(26);
  Bytes r = flipped("FLOT", b);
  // After the head, 16-bit values run from 12 to the end of the record, the last one at 24.
  for (size_t at : {0, 2, 6, 12, 14, 16, 24}) EXPECT_TRUE(reversed(b, r, at, 2)) << at;
  EXPECT_TRUE(reversed(b, r, 8, 4));
  EXPECT_TRUE(same(b, r, 4, 2));
  r = flipped("PST2", b);
  // Behind the first two bytes, 24 remain, which make six 32-bit values at 2, 6, 10, 14, 18 and
  // 22.
  EXPECT_TRUE(reversed(b, r, 0, 2) && reversed(b, r, 2, 4) && reversed(b, r, 18, 4));
  EXPECT_TRUE(reversed(b, r, 22, 4));  // 22..25 is a whole 32-bit value too
}

Bytes kwcm_in_memory() {
  // A two-byte count, two elements of 46 bytes and five bytes that belong to no element.
  Bytes b = counting(2 + 2 * 46 + 5);
  put_le16(b, 0, 2);
  return b;
}

TEST(Flipper, CountedRecordsRoundTripInBothDirections) {
  const Bytes memory = kwcm_in_memory();
  // The count must be read in memory order both ways: before it is swapped when storing, after it
  // is swapped when loading. Read the wrong way round, a count of 2 would be 512.
  const Bytes stored = flipped("KWCM", memory, 0);
  EXPECT_EQ(stored[0], 0);
  EXPECT_EQ(stored[1], 2);  // count stored big-endian
  EXPECT_TRUE(reversed(memory, stored, 2 + 46 + 4, 4));   // second element, 32-bit at 4
  EXPECT_TRUE(reversed(memory, stored, 2 + 46 + 12, 2));  // second element, 16-bit at 12
  EXPECT_TRUE(same(memory, stored, 2 + 92, 5));           // trailing bytes
  EXPECT_EQ(flipped("KWCM", stored, 1), memory);
}

TEST(Flipper, EncvCountsElementsFromItsCount) {
  // Room for three elements of 20 bytes behind a 4-byte head, with a count of two: the count and
  // not the buffer size sets the limit.
  Bytes memory = counting(4 + 3 * 20);
  put_le16(memory, 0, 2);
  const Bytes stored = flipped("ENCV", memory, 0);
  EXPECT_TRUE(reversed(memory, stored, 2, 2));
  EXPECT_TRUE(reversed(memory, stored, 4 + 20 + 8, 4));
  EXPECT_TRUE(same(memory, stored, 4 + 40, 20));  // a third element the count does not announce
  EXPECT_EQ(flipped("ENCV", stored, 1), memory);
}

// Builds the stored form, so the count at offset 2 is big-endian. The number of entries present
// can differ from the count, for testing cut records.
Bytes ploc_stored(uint16_t count, size_t entries_present) {
  Bytes b = counting(34 + entries_present * 492);
  put_be16(b, 2, count);
  return b;
}

TEST(Flipper, PaletteLocationsNeedEveryAnnouncedEntry) {
  // One byte short of the 34-byte head, so nothing at all is converted.
  const Bytes tiny = counting(33);
  EXPECT_EQ(flipped("PLOC", tiny), tiny);

  // Two entries announced need 34 + 2 * 492 = 1018 bytes, but 526 are there. The head is converted
  // and the one entry present is left as it was.
  const Bytes partial = ploc_stored(2, 1);
  const Bytes r = flipped("PLOC", partial);
  EXPECT_EQ(r[2], 2);
  EXPECT_TRUE(reversed(partial, r, 32, 2));
  EXPECT_TRUE(same(partial, r, 34, 492));  // head only

  const Bytes full = ploc_stored(1, 1);
  const Bytes m = flipped("PLOC", full);
  // Within an entry the ten-byte items start at offset 18. The last one starts 460 bytes further
  // on, which makes 47 of them, ending at 488.
  EXPECT_TRUE(reversed(full, m, 34 + 8, 2));
  EXPECT_TRUE(reversed(full, m, 34 + 10, 2));         // rectangle at 10
  EXPECT_TRUE(reversed(full, m, 34 + 18 + 460, 4));   // last ten-byte item, 32-bit at 0
  EXPECT_TRUE(reversed(full, m, 34 + 18 + 468, 2));   // and its 16-bit at 8
  EXPECT_TRUE(same(full, m, 34 + 18 + 464, 2));       // bytes 4-5 of an item stay
  EXPECT_TRUE(reversed(full, m, 34 + 490, 2));
  EXPECT_EQ(flipped("PLOC", m, 0), full);
}

// Puts a rectangle in memory order before the pixel data: top and left are zero, so bottom and
// right equal the height and the width.
Bytes pixel_record(int16_t width, int16_t height, size_t rest) {
  Bytes b = counting(8 + rest);
  put_le16(b, 0, 0);
  put_le16(b, 2, 0);
  put_le16(b, 4, uint16_t(height));
  put_le16(b, 6, uint16_t(width));
  return b;
}

TEST(Flipper, PixelRecordsChooseTheWordWidthFromTheRectangle) {
  // The rectangle holds 2 * 2 = 4 pixels, which take 16 bytes at 32 bits and 8 bytes at 16 bits.
  // The 18 bytes here are enough for the wide form, and the last two are left over.
  const Bytes wide = pixel_record(2, 2, 18);
  Bytes stored = flipped("KWPI", wide, 0);
  EXPECT_TRUE(reversed(wide, stored, 8, 4) && reversed(wide, stored, 20, 4));
  EXPECT_TRUE(same(wide, stored, 24, 2));
  EXPECT_EQ(flipped("KWPI", stored, 1), wide);

  // Ten bytes are too few for 32-bit pixels but enough for 16-bit ones. The swapping runs on to
  // the end of the data, so the fifth value, at 16, is reversed as well.
  const Bytes narrow = pixel_record(2, 2, 10);
  stored = flipped("SESP", narrow, 0);
  EXPECT_TRUE(reversed(narrow, stored, 8, 2) && reversed(narrow, stored, 16, 2));
  EXPECT_EQ(flipped("SESP", stored, 1), narrow);
  EXPECT_EQ(flip_resource_by_kind(1, 42, int32_t(stored.size()), stored.data()), 1);
  EXPECT_EQ(stored, narrow);  // index 42 is the same type as index 50

  // Six bytes do not hold four pixels of either width, so the rectangle alone is converted.
  const Bytes too_short = pixel_record(2, 2, 6);
  stored = flipped("RETP", too_short, 0);
  EXPECT_TRUE(reversed(too_short, stored, 6, 2));
  EXPECT_TRUE(same(too_short, stored, 8, 6));
}

TEST(Flipper, ConditionalAndRepeatedRules) {
  Bytes b = counting(22);
  // The first two bytes choose the layout. With zero there is a 32-bit field at 2 and another at
  // 14; with any value set below, one lies at 6 and the bytes from 14 on stay.
  b[0] = b[1] = 0;
  Bytes r = flipped("J3BP", b);
  EXPECT_TRUE(reversed(b, r, 2, 4) && reversed(b, r, 10, 2) && reversed(b, r, 14, 4));
  b[1] = 1;
  r = flipped("J3BP", b);
  EXPECT_TRUE(reversed(b, r, 6, 4) && same(b, r, 14, 8));

  // Two whole records of 68 bytes and ten bytes of a third: the 32-bit field at 64 is swapped in
  // each whole record, and the incomplete one is left alone.
  const Bytes sckt = counting(68 * 2 + 10);
  r = flipped("SCKT", sckt);
  EXPECT_TRUE(reversed(sckt, r, 64, 4) && reversed(sckt, r, 68 + 64, 4));
  EXPECT_TRUE(same(sckt, r, 0, 64) && same(sckt, r, 136, 10));

  const Bytes anno = counting(90);
  r = flipped("ANNO", anno);
  EXPECT_TRUE(reversed(anno, r, 46, 2) && same(anno, r, 48, 32) && same(anno, r, 80, 10));
}

TEST(Flipper, DoublesAndFloatsAreReversedWhole) {
  const Bytes b = counting(48);
  const Bytes r = flipped("UPPS", b);
  // Each double must be reversed across all eight bytes; swapping its two 32-bit halves separately
  // would fail here.
  EXPECT_TRUE(reversed(b, r, 0, 8) && reversed(b, r, 40, 8));
  // A woodcut preset: two flag bytes, three 16-bit counts, four floats.
  const Bytes w = counting(24);
  const Bytes x = flipped("WCPS", w);
  EXPECT_TRUE(same(w, x, 0, 2) && reversed(w, x, 2, 2) && reversed(w, x, 6, 2) && reversed(w, x, 8, 4) &&
              reversed(w, x, 20, 4));
  const Bytes s = counting(60);
  const Bytes t = flipped("SHPF", s);
  EXPECT_TRUE(reversed(s, t, 44, 4) && reversed(s, t, 54, 2) && reversed(s, t, 56, 4));
}

}  // namespace
