#include "Framework/DataFormatters.h"

#include <cmath>
#include <cwctype>
#include <locale>
#include <sstream>

#include "app/text/numeric_locale.h"
#include "Framework/DataSource.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr double kFixedOne = 65536.0;

DataSource<long>* fixed_source(IDataSource* source) { return dynamic_cast<DataSource<long>*>(source); }

int32_t stored_value(DataSource<long>* source) { return source ? static_cast<int32_t>(source->GetValue()) : 0; }

// v = value / 65536, kept in single precision.
float single_value(DataSource<long>* source) { return static_cast<float>(stored_value(source)) / 65536.0f; }

// The leading number of the text in the locale; 0 when none can be read (a stream that failed,
// misplaced group separators included, counts as having read nothing).
float read_leading_float(const std::wstring& text, const std::locale& locale) {
  std::wistringstream stream(text);
  stream.imbue(locale);
  float value = 0.0f;
  stream >> value;
  return stream.fail() ? 0.0f : value;
}

// White space as the system's character types have it: the no-break spaces too, so that a
// locale grouping with them ends the word.
bool breaks_word(wchar_t c) {
  return std::iswspace(static_cast<wint_t>(c)) || c == 0x00A0 || c == 0x2007 || c == 0x202F || c == 0x3000 ||
         (c >= 0x2000 && c <= 0x200A);
}

// The first word of a formatted number, as a word is extracted from the stream it was written to.
std::wstring first_word(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size() && breaks_word(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !breaks_word(text[end])) ++end;
  return text.substr(start, end - start);
}

float clamp_value(float value, float minimum, float maximum) {
  const float upper = maximum < value ? maximum : value;
  return minimum > upper ? minimum : upper;
}

int32_t fixed_of(float value) { return trunc_to_int32(static_cast<double>(value) * kFixedOne + 0.5); }

template <typename T>
std::wstring write_number(const std::locale& locale, T value, int precision, bool fixed) {
  std::wostringstream stream;
  stream.imbue(locale);
  if (fixed) stream << std::fixed;
  stream.precision(precision);
  stream << value;
  return stream.str();
}

bool in_set(const std::wstring& set, wchar_t c) { return set.find(std::wstring(1, c)) != std::wstring::npos; }

// The text of a string source: its wide value, or its UTF-8 value widened.
bool string_value(IDataSource* source, std::wstring& out) {
  if (auto* wide = dynamic_cast<DataSource<std::wstring>*>(source)) {
    out = wide->GetValue();
    return true;
  }
  if (auto* utf8 = dynamic_cast<DataSource<TQZStringUTF8>*>(source)) {
    out = static_cast<std::wstring>(utf8->GetValue());
    return true;
  }
  return false;
}

void store_string(const std::wstring& text, IDataSource* source) {
  if (auto* wide = dynamic_cast<DataSource<std::wstring>*>(source)) {
    if (text == wide->GetValue()) return;
    wide->MutableValue() = text;
    wide->NotifyListeners();
  } else if (auto* utf8 = dynamic_cast<DataSource<TQZStringUTF8>*>(source)) {
    const TQZStringUTF8 value(text);
    if (!(value != utf8->GetValue())) return;
    utf8->MutableValue() = value;
    utf8->NotifyListeners();
  }
}

}  // namespace

int32_t trunc_to_int32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// ---- MaskedEditDataFormatter -----------------------------------------------------------------

void MaskedEditDataFormatter::StoreFixed(IDataSource* source, int32_t value) {
  DataSource<long>* fixed = fixed_source(source);
  if (!fixed || static_cast<int32_t>(fixed->GetValue()) == value) return;
  fixed->MutableValue() = value;
  fixed->NotifyListeners();
}

void MaskedEditDataFormatter::StepUp(IDataSource* source) {
  DataSource<long>* fixed = fixed_source(source);
  if (!fixed) return;
  const double v = static_cast<double>(static_cast<float>(stored_value(fixed))) / kFixedOne;
  const double up = v + static_cast<double>(step);
  const double n = up < static_cast<double>(maximum) ? up : static_cast<double>(maximum);
  StoreFixed(source, trunc_to_int32(n * kFixedOne + 0.5));
}

void MaskedEditDataFormatter::StepDown(IDataSource* source) {
  DataSource<long>* fixed = fixed_source(source);
  if (!fixed) return;
  const double v = static_cast<double>(static_cast<float>(stored_value(fixed))) / kFixedOne;
  const double down = v - static_cast<double>(step);
  const double n = down > static_cast<double>(minimum) ? down : static_cast<double>(minimum);
  StoreFixed(source, trunc_to_int32(n * kFixedOne + 0.5));
}

// ---- Text formatters -------------------------------------------------------------------------

std::wstring StringDataFormatter::Format(IDataSource* source, IFormatHost*) {
  std::wstring text;
  string_value(source, text);
  return text;
}

void StringDataFormatter::Parse(const std::wstring& text, IDataSource* source) { store_string(text, source); }

bool PresetDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring refused = L"'\"\\/*?<>|()&";
  return !in_set(refused, character);
}

bool PathDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring refused = L"'\"\\/*?<>|";
  return !in_set(refused, character);
}

std::wstring PathDataFormatter::Format(IDataSource* source, IFormatHost* host) {
  std::wstring value;
  if (string_value(source, value)) path_ = value;
  std::wstring result = path_;
  auto* path_host = dynamic_cast<IPathDataFormatterHost*>(host);
  if (path_host && path_host->ShouldClipPath() && !path_host->TextFits(result)) {
    do {
      result.erase(0, 1);
    } while (!path_host->TextFits(result));
    if (result.size() > 3) result.replace(0, 3, L"...");
  }
  return result;
}

void PathDataFormatter::Parse(const std::wstring&, IDataSource* source) { store_string(path_, source); }

// ---- Degrees, percent, exponent --------------------------------------------------------------

bool DegreeDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring set = L"1234567890";
  return character != 0 && in_set(set, character);
}

std::wstring DegreeDataFormatter::Format(IDataSource* source, IFormatHost*) {
  const float v = single_value(fixed_source(source));
  const float degrees = static_cast<float>(radians_to_degrees(v));
  std::wstring text = first_word(write_number(std::locale::classic(), degrees, 0, true));
  return text + StringTable::Instance()->Lookup(L"General", L"Degrees");
}

void DegreeDataFormatter::Parse(const std::wstring& text, IDataSource* source) {
  if (!fixed_source(source)) return;
  const float degrees = read_leading_float(text, std::locale::classic());
  const float radians = static_cast<float>(degrees_to_radians(degrees));
  StoreFixed(source, fixed_of(clamp_value(radians, minimum, maximum)));
}

bool PercentDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring set = L"-1234567890%";
  return character != 0 && in_set(set, character);
}

std::wstring PercentDataFormatter::Format(IDataSource* source, IFormatHost*) {
  const float v = single_value(fixed_source(source));
  const float shown = v * 100.0f + 0.5f;
  const int32_t n = trunc_to_int32(shown);
  std::wstring text = first_word(write_number(std::locale::classic(), n, 0, false));
  return text + StringTable::Instance()->Lookup(L"NTS_General", L"Percent");
}

void PercentDataFormatter::Parse(const std::wstring& text, IDataSource* source) {
  if (!fixed_source(source)) return;
  const float percent = read_leading_float(text, std::locale::classic());
  // The stored fraction lies a little above p / 100, as it always was stored.
  const float fraction = (percent + 0.005f) / 100.0f;
  StoreFixed(source, fixed_of(clamp_value(fraction, minimum, maximum)));
}

bool ExpDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring set = L"-1234567890.,";
  return character != 0 && in_set(set, character);
}

std::wstring ExpDataFormatter::Format(IDataSource* source, IFormatHost*) {
  const float v = single_value(fixed_source(source));
  return first_word(write_number(make_user_locale(), std::exp(static_cast<double>(v)), precision, true));
}

void ExpDataFormatter::Parse(const std::wstring& text, IDataSource* source) {
  if (!fixed_source(source)) return;
  // The full stop as the decimal point (commas dropped when a point is there), then the comma
  // (points dropped when a comma is there); the reading of larger magnitude wins.
  std::wstring point_text = text;
  if (point_text.find(L'.') != std::wstring::npos) std::erase(point_text, L',');
  const float a = read_leading_float(point_text, make_forced_locale(L'.'));
  std::wstring comma_text = text;
  if (comma_text.find(L',') != std::wstring::npos) std::erase(comma_text, L'.');
  const float b = read_leading_float(comma_text, make_forced_locale(L','));
  const float winner = std::fabs(b) > std::fabs(a) ? b : a;
  const float logarithm = winner <= 0.0f ? minimum : std::log(winner);
  StoreFixed(source, fixed_of(clamp_value(logarithm, minimum, maximum)));
}

// ---- Float -----------------------------------------------------------------------------------

bool FloatDataFormatter::IsCharAllowed(wchar_t character) {
  static const std::wstring set = L"-1234567890.,";
  return character != 0 && in_set(set, character);
}

int32_t FloatDataFormatter::StoredForm(float shown) const {
  const int32_t fixed = trunc_to_int32(static_cast<double>(shown) * kFixedOne + 0.5);
  return trunc_to_int32(static_cast<float>(fixed) * scale);
}

std::wstring FloatDataFormatter::Format(IDataSource* source, IFormatHost*) {
  const double x = static_cast<double>(stored_value(fixed_source(source))) / kFixedOne / scale;
  return write_number(make_user_locale(), x, static_cast<int>(precision), true);
}

void FloatDataFormatter::Parse(const std::wstring& text, IDataSource* source) {
  if (!fixed_source(source)) return;
  const float value = read_leading_float(text, make_user_locale());
  StoreFixed(source, StoredForm(clamp_value(value, minimum, maximum)));
}

void FloatDataFormatter::StepUp(IDataSource* source) {
  DataSource<long>* fixed = fixed_source(source);
  if (!fixed) return;
  const float x = static_cast<float>(stored_value(fixed)) / 65536.0f / scale + step;
  StoreFixed(source, StoredForm(std::fmin(x, maximum)));
}

void FloatDataFormatter::StepDown(IDataSource* source) {
  DataSource<long>* fixed = fixed_source(source);
  if (!fixed) return;
  const float x = static_cast<float>(stored_value(fixed)) / 65536.0f / scale - step;
  StoreFixed(source, StoredForm(std::fmax(x, minimum)));
}

}  // namespace Vantyr::Brisal::Framework
