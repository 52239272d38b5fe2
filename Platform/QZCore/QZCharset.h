// Text conversions of the core library, and the portable character set.
//
// utf8_to_w / w_to_utf8 never fail and keep every unit: an ill-formed UTF-8 byte b becomes the
// lone code U+DC00+b (and goes back to the byte), and a lone surrogate in a wide text is written
// in the three-byte form, so text from any source survives a round trip unchanged.
//
// The portable set is the one stored names use (library files, paths in scripts): Mac Roman.
// The system set is the multibyte code page (Windows-1252, or Shift-JIS on a Japanese system).
// One bijective 256-entry table pairs the single-byte system set with the portable one; every
// portable-set conversion of the core library and the Toolbox layer goes through it, so a name
// translated one way always comes back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::wstring utf8_to_w(const std::string& utf8);
std::string w_to_utf8(const std::wstring& text);
// System multibyte code page <-> wide. Characters the code page lacks become '?'.
std::wstring mb_to_w(const std::string& bytes);
std::string w_to_mb(const std::wstring& text);

// True when the system runs with the Japanese locale: double-byte text, no portable-set
// translation. QZSetJapanSystem is the switch tests (and a Japanese set-up) turn on.
bool QZIsJapanSystem();
void QZSetJapanSystem(bool on);

// Installs a translation table from the program's resources. Accepted forms: 256 bytes
// (system -> portable; the reverse is derived) or 512 bytes (system -> portable, then
// portable -> system, which must be its inverse). A table that is not a permutation is refused
// (false) and the table in use stays.
bool InitAsciiTranslationTable(const void* data, size_t size);
// Back to the built-in table.
void QZResetAsciiTranslationTable();

namespace qz {

uint8_t system_to_portable(uint8_t b);
uint8_t portable_to_system(uint8_t b);
// Translates n bytes in place (source and destination may be the same).
void translate_to_portable(const uint8_t* source, uint8_t* destination, size_t n);
void translate_to_system(const uint8_t* source, uint8_t* destination, size_t n);

// Letter case of any Unicode character (independent of the process locale).
wchar_t to_lower(wchar_t c);
wchar_t to_upper(wchar_t c);

// Shift-JIS lead byte (only meaningful on a Japanese system).
bool is_double_byte_lead(uint8_t b);

}  // namespace qz
