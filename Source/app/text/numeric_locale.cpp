#include "app/text/numeric_locale.h"

#include <clocale>

namespace {

constexpr long double kPi = 3.141592653589793;

UserLocaleSource g_user_locale_source = nullptr;

}  // namespace

std::locale make_user_locale() {
  if (g_user_locale_source != nullptr) return g_user_locale_source();
  return std::locale("");
}

std::locale make_forced_locale(wchar_t decimal_point) {
  return std::locale(make_user_locale(), new ForcedPunctuation(decimal_point));
}

void set_user_locale_source(UserLocaleSource source) { g_user_locale_source = source; }

ClassicLocaleScope::ClassicLocaleScope() { std::setlocale(LC_ALL, "C"); }

ClassicLocaleScope::~ClassicLocaleScope() { std::setlocale(LC_ALL, ""); }

double radians_to_degrees(float radians) {
  return static_cast<double>(static_cast<long double>(radians) * 180.0L / kPi);
}

double degrees_to_radians(float degrees) {
  return static_cast<double>(static_cast<long double>(degrees) * kPi / 180.0L);
}
