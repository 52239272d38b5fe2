#include "QZCharset.h"

#include <array>
#include <cstring>
#include <locale>
#include <mutex>

#include "win32_strings.h"

namespace {

using Table = std::array<uint8_t, 256>;

struct Tables {
  Table to_portable;
  Table to_system;
};

// Pairs each system byte with the portable byte of the same character; the bytes whose
// character the other set lacks are paired in ascending order, which keeps the table a
// permutation.
Tables build_default() {
  Tables t{};
  bool portable_used[256] = {};
  bool system_done[256] = {};
  for (int b = 0; b < 128; ++b) {
    t.to_portable[b] = static_cast<uint8_t>(b);
    portable_used[b] = system_done[b] = true;
  }
  for (int b = 128; b < 256; ++b) {
    char32_t c = plat::single_byte_to_unicode(CP_WINDOWS_1252, static_cast<unsigned char>(b));
    unsigned char mac = 0;
    if (plat::unicode_to_single_byte(CP_MAC_ROMAN, c, &mac) && mac >= 128 && !portable_used[mac]) {
      t.to_portable[b] = mac;
      portable_used[mac] = system_done[b] = true;
    }
  }
  int next_free = 128;
  for (int b = 128; b < 256; ++b) {
    if (system_done[b]) continue;
    while (portable_used[next_free]) ++next_free;
    t.to_portable[b] = static_cast<uint8_t>(next_free);
    portable_used[next_free] = true;
  }
  for (int b = 0; b < 256; ++b) t.to_system[t.to_portable[b]] = static_cast<uint8_t>(b);
  return t;
}

const Tables& default_tables() {
  static const Tables t = build_default();
  return t;
}

std::mutex g_mutex;

// Made on first use, so callers from other files' static initialisers find it ready.
Tables& current() {
  static Tables t = default_tables();
  return t;
}

bool is_permutation(const uint8_t* map) {
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    if (seen[map[i]]) return false;
    seen[map[i]] = true;
  }
  return true;
}

bool is_escape(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

}  // namespace

std::wstring utf8_to_w(const std::string& s) {
  std::wstring out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int len = 0;
    char32_t c = 0, min = 0;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Surrogates in the three-byte form are accepted (that is how lone ones are written),
    // except the escape range, which only ever stands for single bytes.
    if (ok && (c < min || c > 0x10FFFF || is_escape(c))) ok = false;
    if (!ok) {
      out.push_back(static_cast<wchar_t>(0xDC00 + b));
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += len;
  }
  return out;
}

std::string w_to_utf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (is_escape(c)) {
      out.push_back(static_cast<char>(c - 0xDC00));
    } else if (c > 0x10FFFF) {
      plat::append_utf8(0xFFFD, out);
    } else {
      plat::append_utf8(c, out);
    }
  }
  return out;
}

std::wstring mb_to_w(const std::string& bytes) { return plat::widen(bytes, CP_ACP); }
std::string w_to_mb(const std::wstring& text) { return plat::narrow(text, CP_ACP); }

bool QZIsJapanSystem() { return plat::is_japanese_system(); }
void QZSetJapanSystem(bool on) { plat::set_japanese_system(on); }

bool InitAsciiTranslationTable(const void* data, size_t size) {
  if (!data || (size != 256 && size != 512)) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  if (!is_permutation(p)) return false;
  Tables t{};
  std::memcpy(t.to_portable.data(), p, 256);
  for (int b = 0; b < 256; ++b) t.to_system[t.to_portable[b]] = static_cast<uint8_t>(b);
  if (size == 512 && std::memcmp(t.to_system.data(), p + 256, 256) != 0) return false;
  std::lock_guard lock(g_mutex);
  current() = t;
  return true;
}

void QZResetAsciiTranslationTable() {
  std::lock_guard lock(g_mutex);
  current() = default_tables();
}

namespace qz {

uint8_t system_to_portable(uint8_t b) {
  std::lock_guard lock(g_mutex);
  return current().to_portable[b];
}

uint8_t portable_to_system(uint8_t b) {
  std::lock_guard lock(g_mutex);
  return current().to_system[b];
}

void translate_to_portable(const uint8_t* source, uint8_t* destination, size_t n) {
  std::lock_guard lock(g_mutex);
  for (size_t i = 0; i < n; ++i) destination[i] = current().to_portable[source[i]];
}

void translate_to_system(const uint8_t* source, uint8_t* destination, size_t n) {
  std::lock_guard lock(g_mutex);
  for (size_t i = 0; i < n; ++i) destination[i] = current().to_system[source[i]];
}

namespace {

// The process locale is the program's business; case mapping uses a UTF-8 locale of its own.
const std::ctype<wchar_t>& unicode_ctype() {
  static const std::locale loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      try {
        return std::locale(name);
      } catch (const std::runtime_error&) {
      }
    }
    return std::locale::classic();
  }();
  return std::use_facet<std::ctype<wchar_t>>(loc);
}

}  // namespace

wchar_t to_lower(wchar_t c) { return unicode_ctype().tolower(c); }
wchar_t to_upper(wchar_t c) { return unicode_ctype().toupper(c); }

bool is_double_byte_lead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace qz
