// Text: code pages, the A/W conversions and the wide-string helpers every layer shares.
//
// Wide strings are std::wstring of wchar_t (32-bit here). Text stored or exchanged as UTF-16
// converts explicitly through to_utf16/from_utf16; utf16_units counts what a UTF-16 buffer
// would hold. The system code page (CP_ACP) is Windows-1252, or Shift-JIS (932) when the
// "Japanese system" switch is on; CP_MACCP is Mac Roman.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "win32_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_SYMBOL = 42;
constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_MAC_ROMAN = 10000;
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR src, int src_len, LPWSTR dst,
                        int dst_len);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR src, int src_len, LPSTR dst,
                        int dst_len, LPCSTR default_char, LPBOOL used_default);
UINT GetACP();
UINT GetOEMCP();
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT code_page, BYTE b);
LPSTR CharNextA(LPCSTR p);
LPSTR CharPrevA(LPCSTR start, LPCSTR p);
LPSTR CharUpperA(LPSTR s);
LPSTR CharLowerA(LPSTR s);
int lstrlenA(LPCSTR s);
int lstrlenW(LPCWSTR s);
int lstrcmpiA(LPCSTR a, LPCSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrcmpA(LPCSTR a, LPCSTR b);
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int max);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);

namespace plat {

// The "Japanese system" switch: the system code page becomes 932 (Shift-JIS lead bytes).
void set_japanese_system(bool on);
bool is_japanese_system();
UINT resolve_code_page(UINT code_page);  // CP_ACP/CP_THREAD_ACP/CP_MACCP → a concrete page

std::wstring widen(std::string_view bytes, UINT code_page = CP_ACP);
std::string narrow(std::wstring_view text, UINT code_page = CP_ACP);
std::wstring from_utf8(std::string_view utf8);
std::string to_utf8(std::wstring_view text);
// Appends one code point's UTF-8 bytes (callers decide what stands for invalid ones).
void append_utf8(char32_t c, std::string& out);
std::u16string to_utf16(std::wstring_view text);
std::wstring from_utf16(std::u16string_view units);
// How many UTF-16 code units the text takes (characters beyond the BMP count twice).
size_t utf16_units(std::wstring_view text);

// Single-byte tables: byte → code point and back (for 1252 and Mac Roman); false if unmapped.
char32_t single_byte_to_unicode(UINT code_page, unsigned char b);
bool unicode_to_single_byte(UINT code_page, char32_t c, unsigned char* out);

// Copies text into a caller's buffer of size characters (at least one), cut to fit and
// terminated, as every call and message handing text out does; returns the characters copied.
template <typename Ch>
size_t copy_to_buffer(std::basic_string_view<Ch> text, Ch* buffer, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}
inline size_t copy_to_buffer(std::string_view text, char* buffer, size_t size) {
  return copy_to_buffer<char>(text, buffer, size);
}
inline size_t copy_to_buffer(std::wstring_view text, wchar_t* buffer, size_t size) {
  return copy_to_buffer<wchar_t>(text, buffer, size);
}

// Case-insensitive comparison of ASCII-range names (class names, module names, keys).
bool iequals(std::string_view a, std::string_view b);
bool iequals(std::wstring_view a, std::wstring_view b);
std::string to_lower_ascii(std::string_view s);
std::wstring to_lower_ascii(std::wstring_view s);

}  // namespace plat
