/*
 * Moves text between length-prefixed, narrow and wide strings and between the system and portable
 * character sets, and also holds a sort callback and access to the x87 control word. The in-place
 * functions convert through the Toolbox layer, the translate functions through TQZString. Sorting
 * relies on g_name_pool being set first.
 */
#include "app/text/text_conversions.h"

#include <cstring>

#include "QZCharset.h"
#include "QZString.h"
#include "tbx_text.h"

TbxHandle g_name_pool = nullptr;

int32_t pstring_from_wide(unsigned char* out, const wchar_t* text) {
  // A null text is treated as empty.
  const std::string bytes = w_to_mb(text != nullptr ? std::wstring(text) : std::wstring());
  tbx_cstr_to_pstr(bytes.c_str(), out);
  return 0;
}

std::wstring& wstring_from_pstring(std::wstring& out, const unsigned char* text) {
  std::string narrow;
  out = mb_to_w(pstring_to_string(narrow, text));
  return out;
}

std::string& pstring_to_string(std::string& out, const unsigned char* text) {
  // 256 bytes hold the longest text, 255 bytes, and its NUL.
  char buffer[256];
  tbx_pstr_to_cstr(text, buffer);
  out.assign(buffer);
  return out;
}

void pstring_to_portable_in_place(unsigned char* text) {
  unsigned char buffer[256];
  const int32_t n = tbx_text_to_portable_charset(text + 1, buffer, text[0],
                                                 tbx_get_script_variable(kTbxScriptVarSystemScript));
  // A negative result empties the text, and one above 255 is cut, so the length byte cannot wrap.
  text[0] = static_cast<unsigned char>(n < 0 ? 0 : (n > 255 ? 255 : n));
  std::memcpy(text + 1, buffer, text[0]);
}

void pstring_from_portable_in_place(unsigned char* text) {
  unsigned char buffer[256];
  const int32_t n = tbx_text_from_portable_charset(text + 1, buffer, text[0]);
  text[0] = static_cast<unsigned char>(n < 0 ? 0 : (n > 255 ? 255 : n));
  std::memcpy(text + 1, buffer, text[0]);
}

namespace {

void translate_pstring(const unsigned char* source, unsigned char* destination, bool to_portable) {
  // The text passes through this local string, so source and destination may be the same buffer.
  TQZString255 text;
  text.FromPPtr(source);
  if (!QZIsJapanSystem()) TQZString::TranslateAscii(text, to_portable);
  text.ToPPtr(destination);
}

}  // namespace

void pstring_translate_to_system(const unsigned char* source, unsigned char* destination) {
  translate_pstring(source, destination, false);
}

void pstring_translate_to_portable(const unsigned char* source, unsigned char* destination) {
  translate_pstring(source, destination, true);
}

void string_to_pstring_mac(const std::string& text, unsigned char* destination) {
  tbx_cstr_to_pstr(text.c_str(), destination);
  pstring_translate_to_portable(destination, destination);
}

bool os_name_is_win(const char* text) {
  return text != nullptr && std::strcmp(text, "win") == 0;
}

int32_t compare_pooled_pstrings(const void* a, const void* b) {
  int16_t offset_a, offset_b;
  // memcpy reads the offsets without requiring the records to be aligned for int16_t.
  std::memcpy(&offset_a, a, sizeof offset_a);
  std::memcpy(&offset_b, b, sizeof offset_b);
  // The handle is dereferenced anew on each call, so no block address is kept between comparisons.
  const unsigned char* pool = reinterpret_cast<const unsigned char*>(*g_name_pool);
  const unsigned char* name_a = pool + offset_a;
  const unsigned char* name_b = pool + offset_b;
  const int length_a = name_a[0];
  const int length_b = name_b[0];
  for (int i = 1; i <= length_a; ++i) {
    // Name b is a proper prefix of name a: "Abc" against "Ab" gives 1 at i = 3. The other way
    // round the loop runs out and gives 0, as do equal names.
    if (i > length_b) return 1;
    // As signed values, bytes from 0x80 up are negative and sort before ASCII: 0xC9 is -55 and
    // precedes 'A' (65).
    const auto ca = static_cast<signed char>(name_a[i]);
    const auto cb = static_cast<signed char>(name_b[i]);
    if (ca != cb) return ca > cb ? 1 : 0;
  }
  return 0;
}

void set_fpu_control_word(uint16_t word) {
#if defined(__x86_64__) || defined(__i386__)
  // Governs x87 arithmetic only; SSE has its own control register. On other processors the call
  // does nothing.
  __asm__ volatile("fldcw %0" : : "m"(word));
#else
  (void)word;
#endif
}

uint32_t get_fpu_control_word() {
#if defined(__x86_64__) || defined(__i386__)
  uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
#else
  return 0;
#endif
}
