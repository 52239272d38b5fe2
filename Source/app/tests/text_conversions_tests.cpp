/*
 * Checks conversions between wide text, length-prefixed strings in the system code page and the
 * portable character set, then name comparison and the FPU control word. The Japanese system
 * setting, the name pool and the control word are state shared by the whole process, so the tests
 * that change them put them back. P supplies the length-prefixed buffers that the conversion tests
 * pass in and read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/frame/shutdown.h"
#include "app/text/text_conversions.h"
#include "QZCharset.h"
#include "tbx_memory.h"

namespace {

// One length byte and up to 255 bytes of text fill the buffer exactly, so the constructor must not
// be given a longer string.
struct P {
  unsigned char bytes[256] = {};
  explicit P(const std::string& s = "") {
    bytes[0] = static_cast<unsigned char>(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

class TextConversions : public ::testing::Test {
 protected:
  void TearDown() override { QZSetJapanSystem(false); }
};

TEST_F(TextConversions, WideAndNarrowRoundTripThroughTheSystemCodePage) {
  P out;
  EXPECT_EQ(pstring_from_wide(out.bytes, L"caf\u00e9 \u20ac"), 0);
  EXPECT_EQ(out.str(), "caf\xE9 \x80");
  std::wstring wide;
  EXPECT_EQ(wstring_from_pstring(wide, out.bytes), L"caf\u00e9 \u20ac");
  std::string narrow;
  EXPECT_EQ(pstring_to_string(narrow, out.bytes), "caf\xE9 \x80");
}

TEST_F(TextConversions, LongWideTextIsCutAt255) {
  P out;
  pstring_from_wide(out.bytes, std::wstring(300, L'x').c_str());
  EXPECT_EQ(out.bytes[0], 255);
}

TEST_F(TextConversions, JapaneseTextIsCutOnACharacterBoundary) {
  QZSetJapanSystem(true);
  P out;
  pstring_from_wide(out.bytes, std::wstring(200, L'\u3042').c_str());  // two bytes each
  // 127 characters take 254 bytes; a 255th byte would be half a character. The last one starts at
  // index 253, where its lead byte 0x82 must stand.
  EXPECT_EQ(out.bytes[0], 254);
  EXPECT_EQ(uint8_t(out.bytes[253]), 0x82);
}

TEST_F(TextConversions, PortableSetMapsAccentsAndRoundTrips) {
  P text("\xE9t\xE9");  // "été" in Windows-1252
  pstring_to_portable_in_place(text.bytes);
  EXPECT_EQ(text.str(), "\x8Et\x8E");  // the portable (Mac Roman) é
  pstring_from_portable_in_place(text.bytes);
  EXPECT_EQ(text.str(), "\xE9t\xE9");

  P translated;
  pstring_translate_to_portable(P("\xE9").bytes, translated.bytes);
  EXPECT_EQ(translated.str(), "\x8E");
  // Source and destination are the same buffer, so the translation has to work in place.
  pstring_translate_to_system(translated.bytes, translated.bytes);
  EXPECT_EQ(translated.str(), "\xE9");

  P mac;
  string_to_pstring_mac("na\xEFve", mac.bytes);
  pstring_translate_to_system(mac.bytes, mac.bytes);
  EXPECT_EQ(mac.str(), "na\xEFve");
}

TEST_F(TextConversions, JapaneseSystemsCopyUnchanged) {
  QZSetJapanSystem(true);
  P out;
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \xA0 escape.
  pstring_translate_to_portable(P("\x82\xA0" "abc").bytes, out.bytes);
  EXPECT_EQ(out.str(), "\x82\xA0" "abc");
}

TEST(PlatformName, IsExactlyLowercaseWin) {
  EXPECT_TRUE(os_name_is_win("win"));
  EXPECT_FALSE(os_name_is_win("Win"));
  EXPECT_FALSE(os_name_is_win("win32"));
  EXPECT_FALSE(os_name_is_win(nullptr));
}

struct PoolCase {
  std::string a, b;
  // 1 when a sorts after b, otherwise 0, so equal and smaller names give the same answer. Bytes
  // compare as signed: 0xE9 counts as -23 and sorts before 'a', which is 97.
  int32_t expected;
};

class PooledNames : public ::testing::TestWithParam<PoolCase> {};

TEST_P(PooledNames, GreaterThanBySignedBytes) {
  const PoolCase& c = GetParam();
  std::string pool;
  pool += char(c.a.size()) + c.a;
  // Names are addressed by the offset of their length byte. For "abc" and "ab" the pool is 3 a b c
  // 2 a b, which puts the second name at offset 4.
  const int16_t offset_a = 0, offset_b = int16_t(pool.size());
  pool += char(c.b.size()) + c.b;
  TbxHandle handle = nullptr;
  ASSERT_EQ(tbx_ptr_to_handle(pool.data(), &handle, int32_t(pool.size())), 0);
  g_name_pool = handle;
  EXPECT_EQ(compare_pooled_pstrings(&offset_a, &offset_b), c.expected);
  // Cleared before the handle is freed, so the global never points at released memory.
  g_name_pool = nullptr;
  tbx_free_handle(handle);
}

INSTANTIATE_TEST_SUITE_P(Cases, PooledNames,
                         ::testing::Values(PoolCase{"abc", "ab", 1}, PoolCase{"ab", "abc", 0},
                                           PoolCase{"abc", "abc", 0}, PoolCase{"\xE9", "a", 0},
                                           PoolCase{"a", "\xE9", 1}, PoolCase{"b", "a", 1},
                                           PoolCase{"", "", 0}, PoolCase{"", "a", 0}));

TEST(FpuControlWord, RoundTrips) {
  const uint32_t saved = get_fpu_control_word();
  // The upper half is zero, so the casts to 16 bits below lose nothing when the word is restored.
  EXPECT_EQ(saved >> 16, 0u);
  set_fpu_control_word(uint16_t((saved & ~0x0C00u) | 0x0C00u));  // round towards zero
  EXPECT_EQ(get_fpu_control_word() & 0x0C00u, 0x0C00u);
  set_fpu_control_word(uint16_t(saved));
  EXPECT_EQ(get_fpu_control_word(), saved);
}

TEST(FpuControlWord, RestoringBeforeStartUpSavedItKeepsTheExceptionsMasked) {
  const uint32_t before = get_fpu_control_word();
  set_fpu_control_word(saved_fpu_control_word());
  // The low six bits are the exception masks; a set bit keeps that exception from trapping.
  EXPECT_EQ(get_fpu_control_word() & 0x3Fu, 0x3Fu);
  // volatile keeps the division from being worked out at compile time, so it really runs under the
  // control word just set.
  volatile long double tiny = 1.0L;
  tiny = tiny / 3.0L;  // inexact: traps if the precision exception were unmasked
  EXPECT_GT(tiny, 0.0L);
  set_fpu_control_word(uint16_t(before));
}

}  // namespace
