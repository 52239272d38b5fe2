/*
 * Pins down the text form of each value type, which TextToValue reads and ValueToText writes
 * through the type's conversion policy. Most tests check exact texts, then texts that must be
 * refused with BadConversion, then that a value survives the trip out and back. The number tests
 * depend on the rule that integer text has 32 bits whatever the width of the C++ type. The last
 * tests cover types with no real text form and TypedValue, the holder in which a policy receives
 * its value.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "Framework/ConversionPolicy.h"

using namespace VyrPref::Detail;
using Vantyr::Brisal::Framework::TextAlignment;

namespace {

// Only BadConversion counts as a refusal; any other exception passes through and fails the test.
template <typename T>
bool rejects(const std::wstring& text) {
  try {
    TextToValue<T>(text);
    return false;
  } catch (const BadConversion&) {
    return true;
  }
}

template <typename T>
struct Reading {
  const wchar_t* text;
  T value;
};

}  // namespace

// This checks the shape alone, not the range: -2147483649 passes although it does not fit 32 bits.
// The last bad entry is a digit outside ASCII, which is refused too.
TEST(IntegerText, OneOrMoreDigitsWithAtMostOneLeadingSign) {
  for (const wchar_t* good : {L"0", L"7", L"+7", L"-0", L"007", L"-2147483649"})
    EXPECT_TRUE(is_integer_text(good)) << good;
  for (const wchar_t* bad :
       {L"", L"+", L"-", L" 7", L"7 ", L"7.0", L"0x7", L"1e2", L"+-1", L"1-", L"--1", L"\x0663"})
    EXPECT_FALSE(is_integer_text(bad)) << bad;
}

TEST(NumberPolicies, ReadTheirRangesAndWrite32BitDecimal) {
  for (auto r : std::vector<Reading<short>>{
           {L"+7", 7}, {L"-0", 0}, {L"007", 7}, {L"32767", 32767}, {L"-32768", -32768}})
    EXPECT_EQ(TextToValue<short>(r.text), r.value) << r.text;
  for (const wchar_t* bad : {L"32768", L"-32769", L"", L"+", L" 7", L"7 ", L"7.0", L"0x7", L"1e2"})
    EXPECT_TRUE(rejects<short>(bad)) << bad;
  EXPECT_EQ(ValueToText<short>(-5), L"-5");

  // long is 64 bits here, but its text is 32-bit: the range check is our own.
  for (auto r : std::vector<Reading<long>>{
           {L"2147483647", 2147483647L}, {L"-2147483648", -2147483648L}, {L"+42", 42}})
    EXPECT_EQ(TextToValue<long>(r.text), r.value) << r.text;
  // These must fail for long as well as int, although a 64-bit long could hold the first three.
  for (const wchar_t* bad : {L"2147483648", L"-2147483649", L"99999999999", L"12a", L""}) {
    EXPECT_TRUE(rejects<long>(bad)) << bad;
    EXPECT_TRUE(rejects<int>(bad)) << bad;
  }
  EXPECT_EQ(ValueToText<long>(0), L"0");
  EXPECT_EQ(ValueToText<long>(-2147483648L), L"-2147483648");
  EXPECT_EQ(ValueToText<int>(2147483647), L"2147483647");

  // Unsigned values are written as the signed decimal of their 32 bits and read back the same.
  EXPECT_EQ(ValueToText<unsigned long>(4294967295UL), L"-1");
  EXPECT_EQ(ValueToText<unsigned long>(2147483648UL), L"-2147483648");
  // A negative text wraps modulo 4294967296, so -1 reads as 4294967295.
  EXPECT_EQ(TextToValue<unsigned long>(L"-1"), 4294967295UL);
  EXPECT_EQ(TextToValue<unsigned long>(L"4294967295"), 4294967295UL);
  // 4294967296 - 4294967295 = 1. The magnitude may go up to 4294967295 with either sign; one more
  // is refused, as the two rejects below show.
  EXPECT_EQ(TextToValue<unsigned long>(L"-4294967295"), 1UL);
  EXPECT_EQ(TextToValue<unsigned int>(L"-2147483648"), 2147483648u);
  EXPECT_TRUE(rejects<unsigned long>(L"4294967296"));
  EXPECT_TRUE(rejects<unsigned long>(L"-4294967296"));
  // The values lie on both sides of 2147483648, where the written text turns negative.
  for (unsigned long v : {0UL, 1UL, 2147483647UL, 2147483648UL, 0x55FF8000UL, 4294967295UL})
    EXPECT_EQ(TextToValue<unsigned long>(ValueToText(v)), v);
}

TEST(NumberPolicies, TextIsTheSameInEveryLocale) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because later setlocale calls may overwrite the string that the pointer refers
  // to.
  std::string restore = saved ? saved : "C";
  for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    // A locale that is not installed is skipped, so the test may cover fewer than three.
    if (!std::setlocale(LC_ALL, locale)) continue;
    EXPECT_EQ(ValueToText<long>(-1234567), L"-1234567") << locale;
    EXPECT_EQ(TextToValue<long>(L"-1234567"), -1234567) << locale;
  }
  // The locale belongs to the whole process and would otherwise leak into later tests.
  std::setlocale(LC_ALL, restore.c_str());
}

TEST(BoolPolicy, IsExactlyOneOrZero) {
  EXPECT_TRUE(TextToValue<bool>(L"1"));
  EXPECT_FALSE(TextToValue<bool>(L"0"));
  // The comparison is with the text and not its number: "01" is refused although it equals one.
  for (const wchar_t* bad : {L"true", L"false", L"", L" 1", L"01", L"1 "})
    EXPECT_TRUE(rejects<bool>(bad)) << bad;
  EXPECT_EQ(ValueToText(true), L"1");
  EXPECT_EQ(ValueToText(false), L"0");
}

TEST(StringPolicies, KeepTheTextAsItStandsAndNeverFail) {
  EXPECT_EQ(TextToValue<std::wstring>(L" a b "), L" a b ");
  EXPECT_EQ(ValueToText(std::wstring()), L"");
  // The UTF-8 class carries every character, outside the BMP too.
  const std::wstring text = L"Caf\u00e9 \U0001F600 <&>";
  TQZStringUTF8 utf8 = TextToValue<TQZStringUTF8>(text);
  // The accented letter takes two bytes and the character outside the BMP four.
  EXPECT_EQ(utf8.Bytes(), "Caf\xC3\xA9 \xF0\x9F\x98\x80 <&>");
  EXPECT_EQ(ValueToText(utf8), text);
  EXPECT_EQ(ValueToText(TextToValue<TQZDynamicString>(text)), text);
}

TEST(ListPolicy, ItemsAreLengthPrefixedInUtf16Units) {
  using List = std::vector<std::wstring>;
  EXPECT_EQ(ValueToText(List{}), L"");
  // A list with one empty item differs from an empty list, whose text is empty.
  EXPECT_EQ(ValueToText(List{L""}), L"<0>");
  EXPECT_EQ(ValueToText(List{L"ab", L"", L"x<y"}), L"<2>ab<0><3>x<y");
  // One character outside the BMP counts as two units, even where wchar_t holds it in one element.
  EXPECT_EQ(ValueToText(List{L"\U0001F600"}), L"<2>\U0001F600");

  EXPECT_EQ(TextToValue<List>(L""), List{});
  EXPECT_EQ(TextToValue<List>(L"<0>"), List{L""});
  // The length decides where an item ends, so the "<" inside "a<b" is plain text: three units are
  // taken, then the next prefix is read.
  EXPECT_EQ(TextToValue<List>(L"<3>a<b<1>c"), (List{L"a<b", L"c"}));
  // The length follows the integer rule, so a leading plus is accepted, but a space is not.
  EXPECT_EQ(TextToValue<List>(L"<+2>ab"), List{L"ab"});
  EXPECT_EQ(TextToValue<List>(L"<2>\U0001F600<1>z"), (List{L"\U0001F600", L"z"}));
  // Besides malformed prefixes, this refuses a length beyond the end (5 with two units left), a
  // negative one, and a length of 1 that would split a surrogate pair.
  for (const wchar_t* bad :
       {L"abc", L"<>", L"<2", L"< 2>ab", L"<x>ab", L"<5>ab", L"<-1>x", L"<1>\U0001F600"})
    EXPECT_TRUE(rejects<List>(bad)) << bad;

  // Items that look like prefixes or contain brackets must come back unchanged, since nothing is
  // escaped.
  const std::vector<List> lists = {
      {L"<2>", L">>", L"12"}, {L"", L"", L""}, {L"\U0001F600\u00e9", L"line\nbreak"}, {}};
  for (const List& list : lists) EXPECT_EQ(TextToValue<List>(ValueToText(list)), list);
  using Strings = std::vector<TQZDynamicString>;
  Strings fonts{TQZDynamicString(L"Serif"), TQZDynamicString(L"Sans <Bold>")};
  EXPECT_EQ(TextToValue<Strings>(ValueToText(fonts)), fonts);
}

TEST(AlignmentPolicy, WritesFitLastAndReadsTheFirstWordOfEachGroup) {
  auto text = [](uint32_t flags) { return ValueToText(static_cast<TextAlignment>(flags)); };
  auto flags = [](const wchar_t* t) {
    return static_cast<uint32_t>(TextToValue<TextAlignment>(t));
  };
  // 0x201 is left (0x1) plus v-center (0x200). The v-center word is written without a semicolon.
  EXPECT_EQ(text(0x201), L"left;v-center");
  // With fit (0x40) added last, the two words run together. Reading must still find both, as the
  // line for "v-centerfit;" checks.
  EXPECT_EQ(text(0x240), L"v-centerfit;");
  EXPECT_EQ(text(0x11), L"left;ellipsis;");
  EXPECT_EQ(text(0), L"");
  EXPECT_EQ(flags(L"v-centerfit;"), 0x240u);
  // Left and right belong to one group, so only the first counts. In the same way wrap wins over
  // fit below, giving 0x20 and not 0x60.
  EXPECT_EQ(flags(L"left;right;"), 0x1u);
  EXPECT_EQ(flags(L"wrap;fit;"), 0x20u);
  EXPECT_EQ(flags(L"h-center v-center"), 0x204u);
  EXPECT_EQ(flags(L"stop"), 0x80u);
  // Words are case-sensitive, and a bare "center" matches neither centring word; unknown text
  // gives 0 instead of an error.
  EXPECT_EQ(flags(L"LEFT"), 0u);
  EXPECT_EQ(flags(L"center"), 0u);
  // Each value has at most one flag from a group, as 0x222 = 0x200 + 0x20 + 0x2; two from one
  // group would not survive reading.
  for (uint32_t v : {0x11u, 0x222u, 0x104u, 0x88u, 0x240u}) EXPECT_EQ(flags(text(v).c_str()), v);
}

TEST(UnsupportedPolicies, WriteNothingAndReadTheEmptyValue) {
  using Vantyr::Brisal::Framework::IDataFormatter;
  EXPECT_EQ(TextToValue<IDataFormatter*>(L"anything"), nullptr);
  EXPECT_EQ(TextToValue<NativePicture*>(L"x"), nullptr);
  NativePicturePromise promise = TextToValue<NativePicturePromise>(L"key");
  // The text given is dropped: the promise gets this fixed key and the shared empty keeper, whose
  // address is compared below.
  EXPECT_EQ(promise.Key(), L"N/A");
  EXPECT_EQ(promise.Keeper(), &empty_native_picture_promise_keeper());
  EXPECT_EQ(ValueToText(NativePicturePromise(L"a", nullptr)), L"");
  std::vector<NativePicturePromise> two{NativePicturePromise(L"a", nullptr),
                                        NativePicturePromise(L"b", nullptr)};
  // Each promise writes an empty text, so the list keeps its number of items but not their keys.
  EXPECT_EQ(ValueToText(two), L"<0><0>");
  EXPECT_EQ(TextToValue<std::vector<NativePicturePromise>>(L"<0><0>").size(), 2u);
  EXPECT_EQ(ConversionPolicy<NativePicture*>().Clone(), nullptr);
  // The caller owns the clone, so it goes into a unique_ptr.
  std::unique_ptr<IConversionPolicy> clone(ConversionPolicy<long>().Clone());
  ASSERT_NE(clone, nullptr);
  // The L suffix matters: the held type must be exactly long for this policy.
  EXPECT_EQ(clone->ToText(TypedValue(12L)), L"12");
}

TEST(TypedValue, HoldsItsOwnCopyAndKnowsItsType) {
  // At 200 characters the string is too long for the usual small-string buffers, so a holder that
  // shared storage instead of copying would show it after the clear.
  std::wstring long_text(200, L'x');
  TypedValue held(long_text);
  long_text.clear();
  EXPECT_EQ(held.As<std::wstring>().size(), 200u);
  EXPECT_TRUE(held.Type().IsType(typeid(std::wstring)));
  EXPECT_FALSE(held.Type().IsType(typeid(long)));
  EXPECT_EQ(held.Type().Size(), sizeof(std::wstring));
  // Access needs the exact type held; nothing is converted.
  EXPECT_THROW(held.As<long>(), std::bad_cast);
  TypedValue other(std::wstring(L"short"));
  // The first argument is the target: "short" is replaced by the 200 characters, and held keeps
  // its own for the move below.
  held.Type().CopyValue(other, held);
  EXPECT_EQ(other.As<std::wstring>().size(), 200u);
  TypedValue moved(std::move(held));
  EXPECT_EQ(moved.As<std::wstring>().size(), 200u);
}
