// The character classes the script text scanners read characters by, shared with the program's
// other text readers. Built once at start-up and kept for the run.
#pragma once

#include <cstdint>
#include <cstddef>

constexpr uint8_t kScriptClassBlank = 0;   // controls other than NUL and carriage return, space
constexpr uint8_t kScriptClassLetter = 1;  // A to Z, a to z, underscore
constexpr uint8_t kScriptClassDigit = 2;
constexpr uint8_t kScriptClassOther = 3;  // NUL, carriage return, other printables, 0x7F up
constexpr int kScriptClassTableSize = 256;

// Allocates the table once and fills it (again); false when its bytes cannot be had.
bool init_script_scanner();
// Null before init_script_scanner succeeded.
const uint8_t* script_class_table();
uint8_t script_char_class(unsigned char c);
void free_script_scanner();

// The scanners read one argument at the cursor and move it past what they read; on false the
// cursor stays where it was (unless said otherwise). They set no error: the parsers of
// script_text.h turn a refusal into the author's message. Everything at or past the cursor's end
// reads as the end of the line, so no scanner looks beyond the line it was given.
struct ScriptTextCursor;

constexpr int kScriptWordMax = 62;     // letters kept of a longer word
constexpr int kScriptQuotedMax = 255;  // bytes of a quoted text

// Moves the cursor to the line's end; true when a line break stands there (not the text's end).
bool script_skip_to_line_end(ScriptTextCursor* cursor);
// A letter or underscore, then letters, digits and underscores: at most kScriptWordMax of them
// stored (the rest consumed) in out, which holds kScriptWordMax + 1 bytes; upper-cased on request.
bool script_scan_word(ScriptTextCursor* cursor, char* out, bool upper);
// "text": out holds kScriptQuotedMax + 1 bytes. A quote inside the text stands twice, so that
// every text the printer quotes reads back as it was.
bool script_scan_quoted(ScriptTextCursor* cursor, char* out);
// An optional minus, then decimal digits; wraps past 16 bits as the stored words do.
bool script_scan_short(ScriptTextCursor* cursor, int16_t* out);
// An optional minus, then decimal, 0x hexadecimal or 0-prefixed octal digits; 32-bit wrap.
bool script_scan_long(ScriptTextCursor* cursor, int32_t* out);
// The same digits (the prefixed forms only with prefixes) without the wrap: the value as written,
// its size held at 2^40 when it is larger still, for readers that clamp a number into a range.
bool script_scan_whole_number(ScriptTextCursor* cursor, bool prefixes, int64_t* out);
// A real number within count characters of text; the characters consumed, 0 for none. A lone
// sign or point counts as a number of value 0.
size_t script_scan_real(const char* text, size_t count, double* out);
bool script_scan_float(ScriptTextCursor* cursor, float* out);
bool script_scan_double(ScriptTextCursor* cursor, double* out);
// Two hexadecimal digits, either case.
bool script_scan_hex_byte(ScriptTextCursor* cursor, uint8_t* out);
