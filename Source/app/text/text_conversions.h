// Conversions between the text forms that meet in the program: length-prefixed strings in the
// system code page, the portable character set of library files and scripts, narrow and wide
// standard strings. Every length-prefixed result stays within 255 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"

// Wide -> system code page, length-prefixed (cut at 255 bytes, never inside a double-byte
// character). Returns 0.
int32_t pstring_from_wide(unsigned char* out, const wchar_t* text);
std::wstring& wstring_from_pstring(std::wstring& out, const unsigned char* text);
std::string& pstring_to_string(std::string& out, const unsigned char* text);

// System set <-> portable set, through the Toolbox layer.
void pstring_to_portable_in_place(unsigned char* text);
void pstring_from_portable_in_place(unsigned char* text);
// Through the core library's translation; a Japanese system copies the text unchanged.
// Source and destination may be the same buffer.
void pstring_translate_to_system(const unsigned char* source, unsigned char* destination);
void pstring_translate_to_portable(const unsigned char* source, unsigned char* destination);
void string_to_pstring_mac(const std::string& text, unsigned char* destination);

// The "os" attribute value of layout elements meant for this platform: exactly "win".
bool os_name_is_win(const char* text);

// The name pool that compare_pooled_pstrings reads; its caller sets it before sorting.
extern TbxHandle g_name_pool;
// The "greater than" callback of the record sort: a and b point at signed 16-bit offsets of
// PStr255 names in g_name_pool. 1 when name a sorts after name b (bytes compared as signed
// characters, a proper prefix first), else 0.
int32_t compare_pooled_pstrings(const void* a, const void* b);

// The x87 control word (the upper 16 bits of the result are 0).
void set_fpu_control_word(uint16_t word);
uint32_t get_fpu_control_word();
