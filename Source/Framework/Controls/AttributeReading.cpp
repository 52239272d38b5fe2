/*
 * Turns the text of layout attributes into numbers, flags and word indexes and reports what cannot
 * be used. The decimal readers cut out the longest number at the start of the text, convert it and
 * check its range before they touch the field. The named readers fetch an attribute, take an empty
 * value as not given, hand the rest to a plain reader and report what it refuses. Reports go to
 * stderr and into one log for the whole program, which its mutex guards.
 */
#include "Framework/Controls/AttributeReading.h"

#include <cctype>
#include <clocale>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>

#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

// Plain comparisons do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The decimal number at the start of the text (after blanks), as its own text; empty when none.
// Floating point takes a fraction and an exponent that has digits.
std::string decimal_prefix(const std::string& text, bool floating) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point count together, so "5." and ".5" are numbers while "-" and
  // "." alone are not.
  size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (floating && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return {};
  if (floating && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // A second index looks ahead, so an exponent without digits is left out: "2em" gives "2",
    // while "1e+5x" gives "1e+5".
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      i = j;
    }
  }
  return text.substr(start, i - start);
}

// The signed value of a decimal prefix; false when it lies outside long long.
bool signed_value(const std::string& text, long long& value) {
  const std::string number = decimal_prefix(text, false);
  if (number.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  value = std::strtoll(number.c_str(), nullptr, 10);
  return errno != ERANGE;
}

bool floating_value(const std::string& text, double& value) {
  const std::string number = decimal_prefix(text, true);
  if (number.empty()) return false;
  // The prefix holds only digits, a point and an exponent: strtod reads it the same in every
  // locale whose decimal point is '.', and the point is replaced for any other.
  std::string local = number;
  // Under a locale with a decimal comma "1.5" becomes "1,5" here; otherwise strtod would stop
  // after the 1.
  if (const char* point = std::localeconv()->decimal_point; point && point[0] && point[0] != '.')
    for (char& c : local)
      if (c == '.') c = point[0];
  errno = 0;
  value = std::strtod(local.c_str(), nullptr);
  // Refuses numbers too large for a double, such as "1e400", which strtod reports through ERANGE.
  return errno != ERANGE && std::isfinite(value);
}

}  // namespace

const std::string& attribute_value(AttributeMap& attributes, const char* name) { return attributes[name]; }

std::wstring attribute_text(AttributeMap& attributes, const char* name) {
  const std::string& value = attributes[name];
  return value.empty() ? std::wstring() : mb_to_w(value);
}

bool read_i32(const std::string& text, int32_t& field) {
  long long value = 0;
  if (!signed_value(text, value)) return false;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  field = static_cast<int32_t>(value);
  return true;
}

bool read_i16(const std::string& text, int16_t& field) {
  int32_t value = 0;
  // Reading goes through the wider type first: "40000" passes read_i32 and is refused by the range
  // check below, with the field untouched.
  if (!read_i32(text, value)) return false;
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return false;
  field = static_cast<int16_t>(value);
  return true;
}

bool read_u32(const std::string& text, uint32_t& field) {
  long long value = 0;
  if (!signed_value(text, value)) return false;
  // A negative number wraps as the stream reads it ("-5" is 4294967291).
  if (value > static_cast<long long>(std::numeric_limits<uint32_t>::max()) ||
      value < -static_cast<long long>(std::numeric_limits<uint32_t>::max()))
    return false;
  field = static_cast<uint32_t>(value);
  return true;
}

bool read_double(const std::string& text, double& field) {
  double value = 0;
  if (!floating_value(text, value)) return false;
  field = value;
  return true;
}

bool read_float(const std::string& text, float& field) {
  double value = 0;
  if (!floating_value(text, value)) return false;
  // Must come before the cast, because converting a double outside the float range is undefined.
  // "1e39" is refused here.
  if (std::fabs(value) > std::numeric_limits<float>::max()) return false;
  field = static_cast<float>(value);
  return true;
}

bool read_hex_u32(const std::string& text, uint32_t& field) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  // The prefix is skipped only when a hexadecimal digit follows it. "0x" alone or "0xg" is
  // therefore read as the digit 0, with the rest ignored.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    value = value * 16 + static_cast<uint64_t>(is_digit(c) ? c - '0' : c - 'a' + 10);
    // Checking after each digit keeps the 64-bit value from overflowing however long the text is.
    // "FF" gives 15 * 16 + 15 = 255; "100000000" fails at its ninth digit, while leading zeros do
    // no harm.
    if (value > std::numeric_limits<uint32_t>::max()) return false;
  }
  if (digits == 0) return false;
  field = static_cast<uint32_t>(value);
  return true;
}

bool read_flag(const std::string& text) { return text == "true"; }

bool has_keyword(const std::string& text, const char* keyword) { return text.find(keyword) != std::string::npos; }

namespace {

// Enough to show what one layout file got wrong without growing while a program runs for days.
constexpr size_t kKeptReports = 64;

// The lock must be held for any access to the reports.
struct ReportLog {
  std::mutex lock;
  std::deque<BadAttributeReport> reports;
};

ReportLog& report_log() {
  // Made on the first call, so reports can be taken even while other globals are still being
  // initialised.
  static ReportLog log;
  return log;
}

// The field's type must be exactly the one the reader takes, since both decide the template
// argument. An absent attribute is passed over silently and a refused one is reported, but the
// caller gets false for both.
template <typename Field>
bool read_named(AttributeMap& attributes, const char* name, Field& field,
                bool (*reader)(const std::string&, Field&), const char* wanted) {
  const std::string& text = attribute_value(attributes, name);
  if (text.empty()) return false;
  if (reader(text, field)) return true;
  report_bad_attribute(name, text, wanted);
  return false;
}

}  // namespace

void report_bad_attribute(const char* name, const std::string& value, const char* wanted, const char* outcome) {
  std::fprintf(stderr, "Brisal layout: \"%s\" is \"%s\", not %s; %s\n", name, value.c_str(), wanted, outcome);
  ReportLog& log = report_log();
  std::lock_guard<std::mutex> hold(log.lock);
  // The log keeps its own copies, as the texts may end with the caller: read_word_attribute passes
  // a wanted list that it builds locally. The outcome is only printed.
  log.reports.push_back({name, value, wanted});
  // The new report goes in first and the oldest then drops out, so the 65th report displaces the
  // first.
  if (log.reports.size() > kKeptReports) log.reports.pop_front();
}

std::vector<BadAttributeReport> bad_attribute_reports() {
  ReportLog& log = report_log();
  std::lock_guard<std::mutex> hold(log.lock);
  // The list is copied while the lock is held, so the caller can go through it without the lock.
  return {log.reports.begin(), log.reports.end()};
}

void clear_bad_attribute_reports() {
  ReportLog& log = report_log();
  std::lock_guard<std::mutex> hold(log.lock);
  log.reports.clear();
}

bool read_attribute(AttributeMap& attributes, const char* name, int32_t& field) {
  return read_named(attributes, name, field, &read_i32, "a whole number from -2147483648 to 2147483647");
}

bool read_attribute(AttributeMap& attributes, const char* name, int16_t& field) {
  return read_named(attributes, name, field, &read_i16, "a whole number from -32768 to 32767");
}

bool read_attribute(AttributeMap& attributes, const char* name, uint32_t& field) {
  return read_named(attributes, name, field, &read_u32, "a whole number from 0 to 4294967295");
}

bool read_attribute(AttributeMap& attributes, const char* name, float& field) {
  return read_named(attributes, name, field, &read_float, "a finite number");
}

bool read_attribute(AttributeMap& attributes, const char* name, double& field) {
  return read_named(attributes, name, field, &read_double, "a finite number");
}

bool read_hex_attribute(AttributeMap& attributes, const char* name, uint32_t& field) {
  return read_named(attributes, name, field, &read_hex_u32, "a hexadecimal number such as FF or 0xFF0000");
}

int32_t read_word_attribute(AttributeMap& attributes, const char* name, std::initializer_list<const char*> words,
                            const char* outcome) {
  const std::string& text = attribute_value(attributes, name);
  if (text.empty()) return -1;
  // The list of wanted words grows during the search and is used only when no word matches. Three
  // words a, b and c read "a, b or c".
  std::string wanted;
  int32_t index = 0;
  for (const char* word : words) {
    // The whole text must match, case included, and the first equal word gives the index.
    if (text == word) return index;
    wanted += (index == 0 ? "" : index + 1 == static_cast<int32_t>(words.size()) ? " or " : ", ") + std::string(word);
    ++index;
  }
  report_bad_attribute(name, text, wanted.c_str(), outcome);
  return -1;
}

bool read_flag_attribute(AttributeMap& attributes, const char* name) {
  const std::string& text = attribute_value(attributes, name);
  // Absent and "false" are both silent; a value such as "TRUE" or "1" reaches the report below.
  if (text.empty() || text == "false") return false;
  if (read_flag(text)) return true;
  report_bad_attribute(name, text, "true or false");
  return false;
}

}  // namespace Vantyr::Brisal::Framework
