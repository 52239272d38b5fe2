/*
 * Converts text between code pages, wide strings, UTF-8 and UTF-16, and offers the Win32 string
 * calls on top. The conversions that take a code page first turn symbolic pages into concrete
 * ones, then go through decode or encode, which pick hand-written UTF-8, iconv for Shift-JIS, or a
 * 128-entry table for the single-byte pages. Shared state is the atomic Japanese switch, read at
 * each resolution, and two iconv descriptors, each guarded by its own mutex.
 */
#include "win32_strings.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "win32_error.h"

namespace {

#include "codepage_tables.inc"

std::atomic<bool> g_japanese{false};

// Null means the page has no single-byte table, which callers treat as unsupported. Entry 0 stands
// for byte 0x80, so callers subtract 0x80 from the byte.
const char16_t* high_table(UINT cp) {
  if (cp == CP_WINDOWS_1252) return kWindows1252High;
  if (cp == CP_MAC_ROMAN) return kMacRomanHigh;
  return nullptr;
}

// The gap from 0xA0 to 0xDF matters: those bytes are not lead bytes, so half-width katakana there
// count as one byte each.
bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Shift-JIS goes through iconv; one descriptor per direction, serialised.
struct Iconv {
  iconv_t cd;
  // An iconv descriptor carries conversion state between calls, so two threads must not use one at
  // the same time.
  std::mutex m;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
};

Iconv& sjis_to_wide() {
  // Built on first use and then kept. WCHAR_T is iconv's name for the native wchar_t, which lets
  // decode read the output bytes as wide characters.
  static Iconv c("WCHAR_T", "CP932");
  return c;
}
Iconv& wide_to_sjis() {
  static Iconv c("CP932", "WCHAR_T");
  return c;
}

// Converts the whole input or fails. After a false return, out may hold leftover buffer content,
// so callers use it only on success.
bool convert_iconv(Iconv& c, const char* in, size_t in_bytes, std::string& out) {
  if (c.cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::lock_guard lock(c.m);
  // Puts the descriptor back in its initial state, since an earlier call may have stopped midway
  // through its input.
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  // Roomy for both directions: a Shift-JIS byte gives at most one 4-byte wide character, and a
  // wide character gives at most two bytes.
  out.assign(in_bytes * 4 + 16, '\0');
  char* src = const_cast<char*>(in);
  char* dst = out.data();
  size_t dst_left = out.size();
  while (in_bytes > 0) {
    if (iconv(c.cd, &src, &in_bytes, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
  }
  // Cuts off the tail iconv did not fill.
  out.resize(out.size() - dst_left);
  return true;
}

// Strict mode stops at the first malformed sequence. Otherwise a bad byte becomes one U+FFFD and
// decoding resumes at the very next byte, so E2 82 41 gives U+FFFD, U+FFFD and 'A', and the valid
// letter is not swallowed.
bool decode_utf8(std::string_view s, std::wstring& out, bool strict) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    char32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      if (strict) return false;
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      if (strict) return false;
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(cp));
    i += extra + 1;
  }
  return true;
}

void encode_utf8(std::wstring_view s, std::string& out) {
  out.clear();
  for (wchar_t wc : s) plat::append_utf8(static_cast<char32_t>(wc), out);
}

// Decodes bytes of a concrete code page into wide text; false on invalid input when strict.
bool decode(UINT cp, std::string_view in, std::wstring& out, bool strict) {
  if (cp == CP_UTF8) return decode_utf8(in, out, strict);
  if (cp == CP_SHIFT_JIS) {
    std::string raw;
    if (!convert_iconv(sjis_to_wide(), in.data(), in.size(), raw)) return false;
    out.assign(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
    return true;
  }
  const char16_t* t = high_table(cp);
  // With a table each byte has an entry, so a table page cannot fail on its input; false here
  // means the page is unsupported.
  if (!t) return false;
  out.clear();
  out.reserve(in.size());
  for (unsigned char b : in) out.push_back(b < 0x80 ? b : static_cast<wchar_t>(t[b - 0x80]));
  return true;
}

// Sets used_default to true on a replacement but never clears it, so the caller must start it at
// false; it may be null. The result is false only for a page that is neither UTF-8, Shift-JIS nor
// in a table. The UTF-8 branch uses no fallback.
bool encode(UINT cp, std::wstring_view in, std::string& out, char fallback, bool* used_default) {
  if (cp == CP_UTF8) {
    encode_utf8(in, out);
    return true;
  }
  if (cp == CP_SHIFT_JIS) {
    // Unmappable characters become the fallback one by one.
    out.clear();
    for (wchar_t c : in) {
      std::string one;
      if (convert_iconv(wide_to_sjis(), reinterpret_cast<const char*>(&c), sizeof(wchar_t), one)) {
        out += one;
      } else {
        out.push_back(fallback);
        if (used_default) *used_default = true;
      }
    }
    return true;
  }
  if (!high_table(cp)) return false;
  out.clear();
  for (wchar_t c : in) {
    unsigned char b;
    if (plat::unicode_to_single_byte(cp, static_cast<char32_t>(c), &b)) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(fallback);
      if (used_default) *used_default = true;
    }
  }
  return true;
}

}  // namespace

namespace plat {

void set_japanese_system(bool on) { g_japanese.store(on); }
bool is_japanese_system() { return g_japanese.load(); }

// Concrete pages pass through unchanged, so resolving twice is harmless; encode relies on this
// when it calls unicode_to_single_byte with a resolved page.
UINT resolve_code_page(UINT cp) {
  switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
      return g_japanese.load() ? CP_SHIFT_JIS : CP_WINDOWS_1252;
    case CP_MACCP:
      return CP_MAC_ROMAN;
    default:
      return cp;
  }
}

char32_t single_byte_to_unicode(UINT cp, unsigned char b) {
  cp = resolve_code_page(cp);
  if (b < 0x80) return b;
  const char16_t* t = high_table(cp);
  // A page without a table gives U+FFFD for the upper half, while bytes below 0x80 map to
  // themselves on any page.
  return t ? t[b - 0x80] : 0xFFFD;
}

bool unicode_to_single_byte(UINT cp, char32_t c, unsigned char* out) {
  cp = resolve_code_page(cp);
  if (c < 0x80) {
    *out = static_cast<unsigned char>(c);
    return true;
  }
  const char16_t* t = high_table(cp);
  if (!t) return false;
  // Searches from the lowest byte up, so if a table listed a character twice the lower byte would
  // win. On failure *out is left untouched.
  for (int i = 0; i < 128; ++i) {
    if (t[i] == c) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// An unsupported page gives an empty string, with no error reported.
std::wstring widen(std::string_view bytes, UINT cp) {
  std::wstring out;
  decode(resolve_code_page(cp), bytes, out, false);
  return out;
}

std::string narrow(std::wstring_view text, UINT cp) {
  std::string out;
  encode(resolve_code_page(cp), text, out, '?', nullptr);
  return out;
}

std::wstring from_utf8(std::string_view utf8) {
  std::wstring out;
  decode_utf8(utf8, out, false);
  return out;
}

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For U+20AC the three bytes are E2, 82 and AC: the top 4 bits, the middle 6 and the low 6.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string to_utf8(std::wstring_view text) {
  std::string out;
  encode_utf8(text, out);
  return out;
}

std::u16string to_utf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // U+1F600 becomes 0xF600, whose upper ten bits give D83D and lower ten DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::wstring from_utf16(std::u16string_view u) {
  std::wstring out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    // A surrogate is joined only with a fitting partner right after it; a lone one is passed
    // through as its own character. The bounds test must come before the next unit is read.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

size_t utf16_units(std::wstring_view text) {
  size_t n = 0;
  for (wchar_t c : text) n += static_cast<char32_t>(c) >= 0x10000 ? 2 : 1;
  return n;
}

// Folds only A to Z, so other bytes must match exactly and the result does not depend on the
// locale.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

bool iequals(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'A' && x <= L'Z') x += 32;
    if (y >= L'A' && y <= L'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

std::string to_lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c += 32;
  return out;
}

std::wstring to_lower_ascii(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out)
    if (c >= L'A' && c <= L'Z') c += 32;
  return out;
}

}  // namespace plat

// Returns the number of wide characters, or 0 with the last error set. A dst_len of 0 asks for the
// needed size, and dst may then be null. When the buffer is too small, nothing is written to it.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR src, int src_len, LPWSTR dst,
                        int dst_len) {
  if (!src || dst_len < 0 || (dst_len > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means terminated input, and the terminator is converted and counted too:
  // "ab" with -1 returns 3. With an explicit length, no terminator is added.
  size_t n = src_len < 0 ? std::strlen(src) + 1 : static_cast<size_t>(src_len);
  std::wstring out;
  UINT cp = plat::resolve_code_page(code_page);
  if (!decode(cp, std::string_view(src, n), out, (flags & MB_ERR_INVALID_CHARS) != 0)) {
    // A table page fails only for lack of a table, which is a wrong parameter; for UTF-8 and
    // Shift-JIS the failure is blamed on the bytes.
    SetLastError(cp == CP_UTF8 || cp == CP_SHIFT_JIS ? ERROR_NO_UNICODE_TRANSLATION
                                                     : ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dst_len == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), dst);
  return static_cast<int>(out.size());
}

// Mirrors MultiByteToWideChar in its length and size-query rules, but counts bytes in the result.
// The flags are ignored.
int WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR src, int src_len, LPSTR dst, int dst_len,
                        LPCSTR default_char, LPBOOL used_default) {
  if (!src || dst_len < 0 || (dst_len > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = src_len < 0 ? std::wcslen(src) + 1 : static_cast<size_t>(src_len);
  std::string out;
  bool used = false;
  UINT cp = plat::resolve_code_page(code_page);
  if (!encode(cp, std::wstring_view(src, n), out, default_char ? *default_char : '?', &used)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Set before the size checks, so a size query or a too-small buffer also reports whether a
  // character was replaced.
  if (used_default) *used_default = used ? TRUE : FALSE;
  if (dst_len == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}

UINT GetACP() { return plat::resolve_code_page(CP_ACP); }
UINT GetOEMCP() { return plat::resolve_code_page(CP_ACP); }

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE b) {
  return plat::resolve_code_page(code_page) == CP_SHIFT_JIS && is_sjis_lead(b);
}
BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

LPSTR CharNextA(LPCSTR p) {
  if (!*p) return const_cast<LPSTR>(p);
  // A lead byte right before the terminator counts as one byte; stepping two would jump past the
  // end of the string.
  if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) return const_cast<LPSTR>(p + 2);
  return const_cast<LPSTR>(p + 1);
}

// Walks forward from start, because a trail byte can look like a lead byte or a letter and so
// cannot be judged by looking back. In Shift-JIS, for 82 A0 41 and p at the 41, the result is
// start, not the A0. The cost grows with the distance from start.
LPSTR CharPrevA(LPCSTR start, LPCSTR p) {
  if (p <= start) return const_cast<LPSTR>(start);
  LPCSTR q = start, prev = start;
  while (q < p) {
    prev = q;
    q = CharNextA(q);
    // CharNextA stays put at the terminator, so without this a p beyond the end would loop
    // forever.
    if (q == prev) break;
  }
  return const_cast<LPSTR>(prev);
}

LPSTR CharUpperA(LPSTR s) {
  for (char* c = s; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c -= 32;
  return s;
}
LPSTR CharLowerA(LPSTR s) {
  for (char* c = s; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c += 32;
  return s;
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }
int lstrlenW(LPCWSTR s) { return s ? static_cast<int>(std::wcslen(s)) : 0; }
// Null compares as an empty string, and the result is reduced to -1, 0 or 1, since strcmp promises
// only a sign.
int lstrcmpA(LPCSTR a, LPCSTR b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
// Folding to lower case also settles the order against punctuation: '_' (0x5F) sorts before 'B',
// which is compared as 'b' (0x62).
int lstrcmpiA(LPCSTR a, LPCSTR b) {
  std::string x = plat::to_lower_ascii(a ? a : ""), y = plat::to_lower_ascii(b ? b : "");
  int r = x.compare(y);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  std::wstring x = plat::to_lower_ascii(a ? a : L""), y = plat::to_lower_ascii(b ? b : L"");
  int r = x.compare(y);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
// max includes the terminator: "hello" with max 4 gives "hel". With max 0 or less, dst is left
// untouched, not even terminated.
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int max) {
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
// Here max counts wide characters, not bytes.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}
