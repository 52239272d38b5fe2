/*
 * Checks conversions between UTF-8, wide text, the system code page, the portable character set
 * and length-prefixed text, and the editing and comparing done by the string classes. The code
 * page and the translation table are shared by the whole process, so a test that changes one has
 * to restore it or later tests read other characters. The JapaneseSwitch fixture does this for the
 * code page; the table test resets the table itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QZCharset.h"
#include "QZDynamicString.h"
#include "QZString.h"
#include "QZStringUTF8.h"
#include "win32_strings.h"

namespace {

// Restores the system code page whatever a test does.
class JapaneseSwitch : public ::testing::Test {
 protected:
  void TearDown() override { QZSetJapanSystem(false); }
};

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::wstring wide;
};

// Lets a failure message show the case's name instead of its bytes. GoogleTest finds it by the
// argument's type, so it has to stay in the namespace of Utf8Case.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Conversion : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Conversion, BothDirectionsAndBack) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(utf8_to_w(c.utf8), c.wide);
  EXPECT_EQ(w_to_utf8(c.wide), c.utf8);
  EXPECT_EQ(w_to_utf8(utf8_to_w(c.utf8)), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Conversion,
    ::testing::Values(
        Utf8Case{"ascii", "Brush 1", L"Brush 1"},
        Utf8Case{"latin", "caf\xC3\xA9", L"caf\u00E9"},
        Utf8Case{"cjk", "\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        Utf8Case{"astral", "\xF0\x9F\x8E\xA8", L"\U0001F3A8"},
        // Ill-formed bytes are kept as escapes and come back unchanged.
        Utf8Case{"stray_byte", "a\xFFz", std::wstring(L"a") + wchar_t(0xDCFF) + L"z"},
        Utf8Case{"truncated", "x\xE6\x97", std::wstring(L"x") + wchar_t(0xDCE6) + wchar_t(0xDC97)},
        Utf8Case{"overlong", "\xC0\xAF", std::wstring() + wchar_t(0xDCC0) + wchar_t(0xDCAF)},
        // A lone surrogate of a wide text survives in the three-byte form.
        Utf8Case{"lone_surrogate", "\xED\xA0\x80", std::wstring(1, wchar_t(0xD800))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JapaneseSwitch, MultibyteFollowsTheSystemCodePage) {
  EXPECT_FALSE(QZIsJapanSystem());
  EXPECT_EQ(mb_to_w("\x80 \xE9"), L"\u20AC \u00E9");
  EXPECT_EQ(w_to_mb(L"\u20AC \u00E9"), "\x80 \xE9");
  // A character the code page lacks becomes "?", so this direction can lose text.
  EXPECT_EQ(w_to_mb(L"\u65E5"), "?");
  QZSetJapanSystem(true);
  EXPECT_TRUE(QZIsJapanSystem());
  EXPECT_EQ(mb_to_w("\x93\xFA\x96\x7B"), L"\u65E5\u672C");
  EXPECT_EQ(w_to_mb(L"\u65E5\u672C"), "\x93\xFA\x96\x7B");
}

TEST(PortableSet, IsOneBijectionWithMacRomanWherePossible) {
  // 256 inputs without a repeated result use up all 256 byte values, which makes the mapping
  // reversible; the second check confirms the inverse.
  bool seen[256] = {};
  for (int b = 0; b < 256; ++b) {
    uint8_t p = qz::system_to_portable(static_cast<uint8_t>(b));
    EXPECT_FALSE(seen[p]) << b;
    seen[p] = true;
    EXPECT_EQ(qz::portable_to_system(p), b);
  }
  struct { uint8_t system, portable; } shared[] = {
      {'A', 'A'}, {0xE9, 0x8E} /* e acute */, {0x80, 0xDB} /* euro */, {0xA9, 0xA9} /* (c) */,
      {0xC9, 0x83} /* E acute */, {0x85, 0xC9} /* ellipsis */};
  for (auto s : shared) {
    EXPECT_EQ(qz::system_to_portable(s.system), s.portable) << int(s.system);
    // Here false leads from system to portable and true leads back.
    EXPECT_EQ(TQZString::TranslateCharacter(s.system, false), s.portable);
    EXPECT_EQ(TQZString::TranslateCharacter(s.portable, true), s.system);
  }
  // A character beyond one byte passes through unchanged.
  EXPECT_EQ(TQZString::TranslateCharacter(0x3042, false), 0x3042);
}

TEST(PortableSet, InstalledTableMustBeAPermutation) {
  uint8_t table[256];
  // The reversed order is a valid permutation that differs from the identity at every position: 0
  // gives 255, 1 gives 254.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  ASSERT_TRUE(InitAsciiTranslationTable(table, sizeof table));
  EXPECT_EQ(qz::system_to_portable(0), 255);
  EXPECT_EQ(qz::portable_to_system(255), 0);
  table[1] = table[0];  // two bytes on one: refused, the table in use stays
  EXPECT_FALSE(InitAsciiTranslationTable(table, sizeof table));
  // Still 254 although the caller's array now holds 255 there, so the installed table is a copy
  // and the refused call changed nothing.
  EXPECT_EQ(qz::system_to_portable(1), 254);
  EXPECT_FALSE(InitAsciiTranslationTable(table, 100));
  // Needed for the tests that follow, which expect the built-in mapping.
  QZResetAsciiTranslationTable();
  EXPECT_EQ(qz::system_to_portable(0xE9), 0x8E);
}

TEST_F(JapaneseSwitch, LengthPrefixedTextIsCutAt255WithoutSplittingCharacters) {
  // One length byte plus at most 255 bytes of text: ToPPtr needs the full 256.
  unsigned char buf[256];
  TQZStringUTF8 s(std::string(300, 'x'));
  s.ToPPtr(buf);
  EXPECT_EQ(buf[0], 255);
  TQZStringUTF8 e(L"\u00E9t\u00E9");
  e.ToPPtr(buf);
  // The text is written in the system code page, where each accented letter takes one byte; in
  // UTF-8 it would be five bytes.
  ASSERT_EQ(buf[0], 3);
  EXPECT_EQ(std::memcmp(buf + 1, "\xE9t\xE9", 3), 0);
  TQZStringUTF8 back(buf);
  EXPECT_EQ(back, e);

  QZSetJapanSystem(true);
  // The "a" put in front makes the cut land exactly on the limit: 1 + 127 * 2 = 255.
  std::wstring kanji(200, L'\u65E5');  // 400 bytes in Shift-JIS
  TQZStringUTF8 j(L"a" + kanji);
  j.ToPPtr(buf);
  EXPECT_EQ(buf[0], 255);  // "a" + 127 double-byte characters: the 128th would not fit
  TQZStringUTF8 jb;
  jb.FromPPtr(buf);
  EXPECT_EQ(jb.GetWide(), L"a" + std::wstring(127, L'\u65E5'));
}

TEST(QZStringUTF8, EditingOperations) {
  TQZStringUTF8 s("Resources/^0/^0.txt");
  // Replaces one occurrence and returns the position just after the inserted text, 10 + 2 = 12.
  // Searching on from there finds the next "^0" at 13 and returns 13 + 5 = 18, so inserted text is
  // not searched again.
  EXPECT_EQ(s.Replace("^0", "en", 0), 12);
  EXPECT_EQ(s, TQZStringUTF8("Resources/en/^0.txt"));
  EXPECT_EQ(s.Replace("^0", "brush", 12), 18);
  EXPECT_EQ(s.Replace("^0", "x", 0), TQZStringUTF8::kNotFound);
  EXPECT_EQ(s.FindCharPosFromRight('/'), 12);
  EXPECT_EQ(s.SubString(s.Length() - 4, 4), TQZStringUTF8(".txt"));
  EXPECT_TRUE(s.IsCharAt(s.Length() - 1, 't'));
  // A position at the end is answered with false, so callers need no length check of their own.
  EXPECT_FALSE(s.IsCharAt(s.Length(), 't'));
  s.EraseStr(12);
  EXPECT_EQ(std::string(s), "Resources/en");
  s.SetLength(3);
  EXPECT_EQ(s + TQZStringUTF8("!") + '/', TQZStringUTF8("Res!/"));
  TQZStringUTF8 u(L"stra\u00DFe caf\u00E9");
  u.ToUpper();
  EXPECT_EQ(u.GetWide(), L"STRA\u00DFE CAF\u00C9");  // no length change for sharp s
  EXPECT_TRUE(TQZStringUTF8(L"CAF\u00C9").IsEqualNotCaseSensitive(TQZStringUTF8(L"caf\u00E9")));
  // Room for "ab", one two-byte letter and the terminator: 2 + 2 + 1 = 5. The second accented
  // letter does not fit, hence the false.
  char small[5];
  EXPECT_FALSE(TQZStringUTF8(L"ab\u00E9\u00E9").ToCPtr(small, sizeof small));
  EXPECT_STREQ(small, "ab\xC3\xA9");  // never half a character
}

TEST(QZStringUTF8, NumbersAndFolderNames) {
  TQZStringUTF8 n;
  n.FromInt(-9876543210LL);
  EXPECT_EQ(std::string(n), "-9876543210");
  // Leading blanks and a sign are accepted, reading stops at the first character that is not a
  // digit, and values out of range are held at the 32-bit limits.
  struct { const char* text; int32_t value; } numbers[] = {
      {"42", 42}, {"  -17x", -17}, {"+5", 5}, {"", 0}, {"abc", 0},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (auto c : numbers) EXPECT_EQ(TQZStringUTF8(c.text).ToInt32(), c.value) << c.text;
  struct { const char* name; bool ok; } folders[] = {
      {"Oils", true}, {"My Brushes 2", true}, {"", false}, {".", false}, {"..", false},
      {"a/b", false}, {"a:b", false}, {"what?", false}, {"trailing.", false}, {"tab\t", false}};
  for (auto c : folders) EXPECT_EQ(TQZStringUTF8(c.name).IsFolderNameCompliant(), c.ok) << c.name;
  // The folder limit counts the bytes of the stored form, not the characters typed.
  EXPECT_TRUE(TQZStringUTF8(std::string(255, 'A').c_str()).IsFolderNameCompliant());
  EXPECT_FALSE(TQZStringUTF8(std::string(256, 'A').c_str()).IsFolderNameCompliant());
  std::string accented;
  // 140 characters of two bytes each make 280 bytes, over the limit of 255.
  for (int i = 0; i < 140; ++i) accented += "\xC3\xA9";
  EXPECT_FALSE(TQZStringUTF8(accented.c_str()).IsFolderNameCompliant());
}

TEST(QZStringFamily, FixedStringsCutAndCompare) {
  // Keeps the first 15 characters, "A very long bru".
  TQZString15 a("A very long brush name");
  EXPECT_EQ(a.Length(), 15u);
  TQZString255 b;
  b = a;  // the limit stays with the object
  EXPECT_EQ(b.Limit(), 255u);
  EXPECT_TRUE(b == a);
  TQZString31 c("a VERY long BRUSH name");
  TQZString31 d("A very long brush name");
  EXPECT_FALSE(c == d);
  EXPECT_TRUE(c.IsEqualNotCaseSensitive(d));
  unsigned char p[256];
  a.ToPPtr(p);
  EXPECT_EQ(p[0], 15);
  TQZString e;
  e.FromPPtr(p);
  EXPECT_EQ(e.Wide(), L"A very long bru");
  TQZString255 t("caf\xE9");
  // Here true leads to the portable set, the opposite of the flag in TranslateCharacter.
  TQZString::TranslateAscii(t, true);
  EXPECT_EQ(t.SystemBytes(), "caf\x8E");
  TQZString::TranslateAscii(t, false);
  EXPECT_EQ(t.SystemBytes(), "caf\xE9");
  EXPECT_EQ(TQZStringUTF8(t), TQZStringUTF8(L"caf\u00E9"));
}

TEST(QZStringFamily, DynamicStringKeepsEveryCodeUnit) {
  // Holds a lone low surrogate, which a conversion that insists on well-formed text would replace
  // or drop.
  std::wstring odd = std::wstring(L"x") + wchar_t(0xDC00) + L"\U0001F3A8";
  TQZDynamicString d(odd);
  TQZDynamicString copy = d;
  EXPECT_EQ(static_cast<std::wstring>(copy), odd);
  EXPECT_TRUE(copy == d);
  copy = std::wstring(L"other");
  EXPECT_FALSE(copy == d);
  EXPECT_EQ(TQZStringUTF8(odd).GetWide(), odd);
}

}  // namespace

TEST(QZStringUTF8, UTF16TextSurvivesTheTripThroughTheClassAndComparesByBytes) {
  // UTF-16 with a surrogate pair, as a stored file gives it, to the class and back.
  const std::u16string units = u"Caf\u00e9 \U0001F600 \u65E5";
  TQZStringUTF8 text(plat::from_utf16(units));
  // The surrogate pair becomes a single four-byte sequence, not two three-byte ones.
  EXPECT_EQ(text.Bytes(), "Caf\xC3\xA9 \xF0\x9F\x98\x80 \xE6\x97\xA5");
  EXPECT_EQ(plat::to_utf16(static_cast<std::wstring>(text)), units);
  TQZStringUTF8 copy(text);
  EXPECT_FALSE(copy != text);
  EXPECT_TRUE(TQZStringUTF8("Name") != TQZStringUTF8("name"));  // letter case is a difference
  TQZStringUTF8 assigned;
  assigned = text;
  EXPECT_EQ(assigned.Bytes(), text.Bytes());
}
