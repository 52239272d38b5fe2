// The converters from a definition attribute's text to the record's numeric fields. Each works
// on one field, skips no blanks and reports a malformed text through the definition read in
// progress (its message number in string list 502) before it returns false.
#pragma once

#include <cstdint>

struct BrushVariantRecord;

// A real in the brush files' grammar (scan_real_text); with degrees the value is turned into
// radians. 50: exponent above 35 or a number beyond single precision; 51: anything else.
bool parse_real_value(BrushVariantRecord& record, const char* text, float* field, bool degrees);
// -32768 to 32767; 52 out of range, 53 malformed. The field keeps its value on failure.
bool parse_short_value(BrushVariantRecord& record, const char* text, int16_t* field);
// "True" or "False"; 5 otherwise, and the field becomes 0 or 1.
bool parse_boolean_value(BrushVariantRecord& record, const char* text, uint8_t* field);
// "(r,g,b)" with components 0 to 255 into 0x00RRGGBB; 49 and 0 otherwise.
bool parse_color_value(BrushVariantRecord& record, const char* text, uint32_t* field);
// Exactly four characters from blank to '~', the first the highest byte; 43 for fewer or a
// character outside that range, 44 for a fifth.
bool parse_four_char_code(BrushVariantRecord& record, const char* text, uint32_t* field);
// Exactly 2n capital hexadecimal digits into n bytes; 41 for too few or a wrong character (the
// bytes converted stay), 42 for more.
bool parse_hex_data(BrushVariantRecord& record, uint8_t* bytes, int16_t count, const char* text);
