// Numbered texts of the classic interface: item index of string list list, read from the string
// tables (category "Str#", key "list_index") first, then the 'Str#' resources of the resource
// chain, then the substitution resource file. An item found nowhere gives false and the text
// "~list_index~", which callers that ignore the result show as it is.
#pragma once

#include <cstdint>
#include <string>

class TQZString;
class TQZStringUTF8;

constexpr const wchar_t* kStringListCategory = L"Str#";

bool get_indexed_wstring(std::wstring& out, int16_t list, int16_t index);
// Any string of the core library's two families receives the wide text.
bool get_indexed_qzstring(TQZStringUTF8& out, int16_t list, int16_t index);
bool get_indexed_qzstring(TQZString& out, int16_t list, int16_t index);
// Length-prefixed in the system code page, cut at 255 bytes (on a character boundary on a
// Japanese system, where the text then passes the layer's character-set conversion too). out
// holds 256 bytes.
bool get_indexed_pstring(unsigned char* out, int16_t list, int16_t index);
// The same item as a string of its bytes; empty when missing.
std::string indexed_string(int16_t list, int16_t index);
// The same without the Japanese-system conversion: its callers convert the text themselves.
bool get_indexed_pstring_plain(unsigned char* out, int16_t list, int16_t index);
// Only the string tables count: walking a list stops at the first item they lack.
bool has_indexed_string(int16_t list, int16_t index);
// Whether the item is found anywhere get_indexed_pstring looks: labels that a list may lack are
// left empty rather than shown as the miss form.
bool indexed_pstring_exists(int16_t list, int16_t index);
// "4000_3", "-5_1": classic number format, whatever the user's locale.
std::wstring make_string_list_key(int16_t list, int16_t index);
