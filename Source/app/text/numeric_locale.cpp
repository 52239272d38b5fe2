/*
 * Builds the locales for numbers kept as text and converts angles. make_user_locale reads three
 * regional values from the registry, turns the grouping text into the form std::numpunct expects
 * and lays the result over the classic locale; make_forced_locale puts another facet on top. A
 * source set through set_user_locale_source replaces the registry for both. ClassicLocaleScope
 * instead switches the C run time's global locale.
 */
#include "app/text/numeric_locale.h"

#include <climits>
#include <cstring>
#include <clocale>
#include <string>

#include "QZCharset.h"
#include "win32_registry.h"

namespace {

constexpr long double kPi = 3.141592653589793;
constexpr char kInternationalKey[] = "Control Panel\\International";

UserLocaleSource g_user_locale_source = nullptr;

// The numeric punctuation of the user's regional settings.
class RegionalPunctuation : public std::numpunct<wchar_t> {
 public:
  RegionalPunctuation(wchar_t decimal_point, wchar_t thousands, std::string grouping)
      : decimal_point_(decimal_point), thousands_(thousands), grouping_(std::move(grouping)) {}

 protected:
  wchar_t do_decimal_point() const override { return decimal_point_; }
  wchar_t do_thousands_sep() const override { return thousands_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  wchar_t decimal_point_;
  wchar_t thousands_;
  std::string grouping_;
};

std::wstring regional_value(HKEY key, const char* name, const wchar_t* fallback) {
  char data[64] = {};
  // One byte is held back so that the zeroed array stays NUL-terminated even if the stored text
  // has no NUL; a value over 63 bytes fails the query and gives the fallback.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (!key || RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size) != ERROR_SUCCESS)
    return fallback;
  return mb_to_w(std::string(data, strnlen(data, size)));
}

// "3;0" groups by three throughout; "3;2;0" three, then twos; "3" one group of three only.
std::string grouping_from(const std::wstring& text) {
  std::string grouping;
  size_t start = 0;
  bool repeat_last = false;
  // start may equal the size, so a closing semicolon yields an empty part, read as 0: "3;" groups
  // like "3;0".
  while (start <= text.size()) {
    size_t end = text.find(L';', start);
    const std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    const int n = part.empty() ? 0 : std::stoi(part);
    if (n == 0) {
      repeat_last = true;
      break;
    }
    grouping += static_cast<char>(n);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  // numpunct repeats its last group without end, and CHAR_MAX stops that: "3;0" gives {3} and
  // 1,234,567, while "3" gives {3, CHAR_MAX} and 1234,567.
  if (!grouping.empty() && !repeat_last) grouping += static_cast<char>(CHAR_MAX);
  return grouping;
}

}  // namespace

std::locale make_user_locale() {
  if (g_user_locale_source != nullptr) return g_user_locale_source();
  // The regional settings the registry holds, United States English where it holds none: the
  // system's own locale names are not the user's regional settings.
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kInternationalKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) key = nullptr;
  const std::wstring decimal = regional_value(key, "sDecimal", L".");
  const std::wstring thousands = regional_value(key, "sThousand", L",");
  const std::wstring grouping = regional_value(key, "sGrouping", L"3;0");
  if (key) RegCloseKey(key);
  std::string groups;
  try {
    groups = grouping_from(grouping);
  } catch (const std::exception&) {
    // std::stoi throws on a part that is no number or does not fit an int; plain groups of three
    // then stand in.
    groups.assign(1, static_cast<char>(3));
  }
  // The locale takes ownership of the facet and deletes it with its last user.
  return std::locale(std::locale::classic(),
                     new RegionalPunctuation(decimal.empty() ? L'.' : decimal[0],
                                             thousands.empty() ? L',' : thousands[0], groups));
}

std::locale make_forced_locale(wchar_t decimal_point) {
  return std::locale(make_user_locale(), new ForcedPunctuation(decimal_point));
}

void set_user_locale_source(UserLocaleSource source) { g_user_locale_source = source; }

ClassicLocaleScope::ClassicLocaleScope() { std::setlocale(LC_ALL, "C"); }

// Selects the user's default locale, not the one in force before, so the end of an inner scope
// also ends "C" for an outer one.
ClassicLocaleScope::~ClassicLocaleScope() { std::setlocale(LC_ALL, ""); }

double radians_to_degrees(float radians) {
  return static_cast<double>(static_cast<long double>(radians) * 180.0L / kPi);
}

double degrees_to_radians(float degrees) {
  return static_cast<double>(static_cast<long double>(degrees) * kPi / 180.0L);
}
