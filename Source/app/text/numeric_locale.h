// Locales for numbers kept as text, the C run time's "C" scope around text-file reading and
// writing, and angle conversions.
#pragma once

#include <locale>

#include "app/text/ClassicLocaleScope.h"
#include "app/text/ForcedPunctuation.h"

// The user's locale for numbers: the classic locale with the wide numeric punctuation of the
// regional settings (HKCU "Control Panel\International": sDecimal, sThousand, sGrouping; United
// States English for what it does not hold). Never installed as the global locale.
std::locale make_user_locale();
// The user's locale with its wide numeric punctuation forced (the given decimal point, no
// grouping).
std::locale make_forced_locale(wchar_t decimal_point);

// Where make_user_locale takes the user's locale from; null restores std::locale(""). Lets
// tests stand for regional settings the machine does not have installed.
using UserLocaleSource = std::locale (*)();
void set_user_locale_source(UserLocaleSource source);

// In extended precision with pi = 3.141592653589793.
double radians_to_degrees(float radians);
double degrees_to_radians(float degrees);
