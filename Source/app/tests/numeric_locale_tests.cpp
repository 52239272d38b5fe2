/*
 * Checks number formatting under a forced decimal point, the run-time locale switch and the angle
 * conversions. The fixture substitutes a made-up comma locale for the user's own, so results don't
 * depend on the machine's regional settings. Its helpers imbue a locale into a string stream and
 * write or read one number through it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <sstream>

#include "app/text/numeric_locale.h"

namespace {

// Regional settings with a decimal comma and "." grouping by threes, as the test machine may
// not have them installed.
class CommaPunctuation : public std::numpunct<wchar_t> {
 protected:
  wchar_t do_decimal_point() const override { return L','; }
  wchar_t do_thousands_sep() const override { return L'.'; }
  std::string do_grouping() const override { return "\3"; }
  std::wstring do_truename() const override { return L"wahr"; }
  std::wstring do_falsename() const override { return L"falsch"; }
};

// The locale owns the facet and deletes it with the last locale that refers to it.
std::locale comma_user_locale() { return std::locale(std::locale::classic(), new CommaPunctuation); }

class NumericLocale : public ::testing::Test {
 protected:
  void SetUp() override { set_user_locale_source(comma_user_locale); }
  // Null goes back to the default source, which UsersOwnLocaleIsAvailable, outside this fixture,
  // relies on.
  void TearDown() override { set_user_locale_source(nullptr); }

  static std::wstring write(const std::locale& locale, double value) {
    std::wostringstream out;
    out.imbue(locale);
    out << value;
    return out.str();
  }
  static double read(const std::locale& locale, const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(locale);
    double value = -1;
    in >> value;
    return value;
  }
};

TEST_F(NumericLocale, ForcedPointOverridesTheUsersComma) {
  EXPECT_EQ(write(make_forced_locale(L'.'), 0.5), L"0.5");
  EXPECT_EQ(read(make_forced_locale(L'.'), L"0.5"), 0.5);
  EXPECT_EQ(write(make_user_locale(), 0.5), L"0,5");
}

TEST_F(NumericLocale, NoGroupingEitherWay) {
  std::wostringstream out;
  out.imbue(make_forced_locale(L'.'));
  // An int, since a double of 1000000 would print as 1e+06 at the default precision of six.
  out << 1000000 << L' ' << 1234.5;
  EXPECT_EQ(out.str(), L"1000000 1234.5");
  // Without grouping the comma ends the number, so reading stops after the 1.
  EXPECT_EQ(read(make_forced_locale(L'.'), L"1,000"), 1.0);
  EXPECT_EQ(read(make_forced_locale(L','), L"2,5"), 2.5);
}

TEST_F(NumericLocale, BooleansStayEnglish) {
  std::wostringstream out;
  out.imbue(make_forced_locale(L','));
  out << std::boolalpha << true << L' ' << false;
  EXPECT_EQ(out.str(), L"true false");
}

TEST(NumericLocaleDefault, UsersOwnLocaleIsAvailable) {
  EXPECT_NO_THROW(make_user_locale());
  EXPECT_EQ(std::use_facet<std::numpunct<wchar_t>>(make_forced_locale(L'#')).decimal_point(), L'#');
  EXPECT_EQ(std::locale(), std::locale::classic());  // nothing installed globally
}

TEST(ClassicLocaleScope, SwitchesTheRunTimeToCAndBackToTheUserDefault) {
  std::setlocale(LC_ALL, "C.UTF-8");
  {
    ClassicLocaleScope scope;
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  }
  // Copied, because the next setlocale call may overwrite the string returned here.
  const std::string after = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "");
  EXPECT_EQ(after, std::setlocale(LC_ALL, nullptr));
  std::setlocale(LC_ALL, "C");
}

TEST(Angles, ExtendedPrecisionWithTheDoublePi) {
  // The float nearest pi is about 3.14159274, slightly above the double's pi, hence the excess;
  // dividing by a float pi would give exactly 180.
  EXPECT_NEAR(radians_to_degrees(3.14159265f), 180.000005, 1e-6);
  EXPECT_NE(radians_to_degrees(3.14159265f), 180.0);
  EXPECT_DOUBLE_EQ(degrees_to_radians(180.0f), 3.141592653589793);
  EXPECT_DOUBLE_EQ(degrees_to_radians(90.0f), 3.141592653589793 / 2);
}

}  // namespace
