// How the controls read their layout attributes: a value is fetched by its exact name (a missing
// attribute reads as empty and enters the map), an empty value counts as not given, keyword lists
// are searched for each keyword anywhere in the text, a flag is exactly "true", and a number is
// read from the start of the text with the rest ignored, stored only when one was read and it
// fits the field. Numbers are read the same whatever the program's locale is.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Framework/IFrameworkObject.h"

namespace Vantyr::Brisal::Framework {

// The value of the attribute, empty when the element does not give it.
const std::string& attribute_value(AttributeMap& attributes, const char* name);
// The value as interface text (the system code page to wide text).
std::wstring attribute_text(AttributeMap& attributes, const char* name);

// Decimal numbers: blanks skipped, an optional sign, the longest decimal prefix (for floating
// point an exponent only when digits follow it; no "inf" or "nan"). False, field unchanged, when
// no number starts the text or it does not fit the field. An unsigned field takes a leading '-'
// as the wrapped value.
bool read_i32(const std::string& text, int32_t& field);
bool read_i16(const std::string& text, int16_t& field);
bool read_u32(const std::string& text, uint32_t& field);
bool read_float(const std::string& text, float& field);
bool read_double(const std::string& text, double& field);
// Hexadecimal digits with an optional "0x" (a colour such as "FF" or "0xFF0000").
bool read_hex_u32(const std::string& text, uint32_t& field);
// Exactly "true".
bool read_flag(const std::string& text);
// Whether the keyword lies anywhere in the text.
bool has_keyword(const std::string& text, const char* keyword);

// A layout value that was given but cannot be used (no number, outside the field's range, a word
// the control does not know). The field keeps its default, and the layout's author reads on
// stderr which attribute, which value and what was wanted; the last reports are kept for reading
// back.
struct BadAttributeReport {
  std::string attribute;
  std::string value;
  std::string wanted;
};
// The outcome tells the author what the control does instead.
void report_bad_attribute(const char* name, const std::string& value, const char* wanted,
                          const char* outcome = "its default is kept");
std::vector<BadAttributeReport> bad_attribute_reports();
void clear_bad_attribute_reports();

// The readers above applied to a named attribute: false, field unchanged, when the attribute is
// not given or is bad, and a bad value is reported.
bool read_attribute(AttributeMap& attributes, const char* name, int32_t& field);
bool read_attribute(AttributeMap& attributes, const char* name, int16_t& field);
bool read_attribute(AttributeMap& attributes, const char* name, uint32_t& field);
bool read_attribute(AttributeMap& attributes, const char* name, float& field);
bool read_attribute(AttributeMap& attributes, const char* name, double& field);
bool read_hex_attribute(AttributeMap& attributes, const char* name, uint32_t& field);
// "true" is true; "false" and an absent value are false; any other value is reported as false.
bool read_flag_attribute(AttributeMap& attributes, const char* name);
// Which of the words the attribute is exactly: its index, or -1 when the attribute is not given
// or is none of them, which is reported with the words wanted and the outcome.
int32_t read_word_attribute(AttributeMap& attributes, const char* name, std::initializer_list<const char*> words,
                            const char* outcome = "its default is kept");

}  // namespace Vantyr::Brisal::Framework
