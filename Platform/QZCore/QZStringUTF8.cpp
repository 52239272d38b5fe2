/*
 * Stores UTF-8 bytes and goes through wide text where characters matter: system code page
 * conversion, upper-casing and comparison without case. Searching, cutting and erasing work on raw
 * byte positions, so a position answered by one method can be handed to another, but it is not a
 * character index. Null text pointers become the empty string, and failed searches answer
 * kNotFound.
 */
#include "QZStringUTF8.h"

#include <cstring>
#include <limits>

#include "QZCharset.h"
#include "QZString.h"

namespace {

// Length of the longest prefix of at most max bytes that does not split a UTF-8 sequence.
size_t utf8_cut(const std::string& s, size_t max) {
  if (s.size() <= max) return s.size();
  // s[n] is the first byte left out; while it is a continuation byte (10xxxxxx) the cut would
  // split a sequence, so n moves back. For the bytes 61 C3 A9 and max 2, s[2] is A9 and s[1] is
  // C3, so n ends at 1.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

TQZStringUTF8::TQZStringUTF8(const char* utf8) : fBytes(utf8 ? utf8 : "") {}
TQZStringUTF8::TQZStringUTF8(const std::string& utf8) : fBytes(utf8) {}
TQZStringUTF8::TQZStringUTF8(const std::wstring& text) : fBytes(w_to_utf8(text)) {}
TQZStringUTF8::TQZStringUTF8(const unsigned char* pstr) { FromPPtr(pstr); }
TQZStringUTF8::TQZStringUTF8(const TQZString& text) : fBytes(w_to_utf8(text.Wide())) {}

TQZStringUTF8& TQZStringUTF8::operator=(const TQZStringUTF8& other) {
  fBytes = other.fBytes;
  return *this;
}

TQZStringUTF8& TQZStringUTF8::operator+=(const TQZStringUTF8& other) {
  fBytes += other.fBytes;
  return *this;
}

TQZStringUTF8& TQZStringUTF8::operator+=(char c) {
  fBytes += c;
  return *this;
}

bool TQZStringUTF8::operator==(const TQZStringUTF8& other) const { return fBytes == other.fBytes; }
bool TQZStringUTF8::operator!=(const TQZStringUTF8& other) const { return fBytes != other.fBytes; }

void TQZStringUTF8::FromPPtr(const unsigned char* pstr) {
  if (!pstr) {
    fBytes.clear();
    return;
  }
  fBytes = w_to_utf8(mb_to_w(std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0])));
}

void TQZStringUTF8::ToPPtr(unsigned char* buffer) const {
  // The 255-character string brings ToPPtr's byte count and double-byte handling with it, so that
  // rule lives in one place.
  TQZString255 s;
  s.FromWide(GetWide());
  s.ToPPtr(buffer);
}

void TQZStringUTF8::FromCPtr(const char* utf8) { fBytes = utf8 ? utf8 : ""; }

bool TQZStringUTF8::ToCPtr(char* buffer, size_t size) const {
  // With no room even for the terminator nothing is written, and only an empty text counts as
  // complete.
  if (!buffer || size == 0) return fBytes.empty();
  size_t n = utf8_cut(fBytes, size - 1);
  std::memcpy(buffer, fBytes.data(), n);
  buffer[n] = '\0';
  return n == fBytes.size();
}

std::wstring TQZStringUTF8::GetWide() const { return utf8_to_w(fBytes); }

int32_t TQZStringUTF8::Replace(const TQZStringUTF8& pattern, const TQZStringUTF8& replacement,
                               int32_t start) {
  if (pattern.fBytes.empty() || start < 0 || static_cast<size_t>(start) > fBytes.size())
    return kNotFound;
  size_t at = fBytes.find(pattern.fBytes, static_cast<size_t>(start));
  if (at == std::string::npos) return kNotFound;
  fBytes.replace(at, pattern.fBytes.size(), replacement.fBytes);
  // Replacing X by XX in aXb answers 3, so a loop that passes the answer back as start does not
  // match inside its own insertion.
  return static_cast<int32_t>(at + replacement.fBytes.size());
}

namespace {
constexpr size_t kMaxFolderNameBytes = 255;
}  // namespace

bool TQZStringUTF8::IsFolderNameCompliant() const {
  if (fBytes.empty() || fBytes == "." || fBytes == "..") return false;
  // The limit is in bytes of the stored form: a name of accented letters that fits a 255-character
  // field can still be too long for a folder.
  if (fBytes.size() > kMaxFolderNameBytes) return false;
  // Unsigned, since the bytes of multi-byte characters would be negative in a signed char and be
  // refused by the c < 0x20 test.
  for (unsigned char c : fBytes) {
    if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) return false;
  }
  char last = fBytes.back();
  return last != ' ' && last != '.';
}

void TQZStringUTF8::ToUpper() {
  std::wstring w = GetWide();
  for (wchar_t& c : w) c = qz::to_upper(c);
  fBytes = w_to_utf8(w);
}

void TQZStringUTF8::SetLength(int32_t n) { fBytes.resize(n < 0 ? 0 : static_cast<size_t>(n)); }

bool TQZStringUTF8::IsCharAt(int32_t pos, char c) const {
  return pos >= 0 && static_cast<size_t>(pos) < fBytes.size() && fBytes[pos] == c;
}

TQZStringUTF8 TQZStringUTF8::SubString(int32_t start, int32_t count) const {
  // A negative start moves to 0 with count unchanged: (-2, 3) gives the first three bytes.
  if (start < 0) start = 0;
  if (count <= 0 || static_cast<size_t>(start) >= fBytes.size()) return {};
  return TQZStringUTF8(fBytes.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

void TQZStringUTF8::EraseStr(int32_t pos, int32_t count) {
  if (pos < 0 || static_cast<size_t>(pos) >= fBytes.size()) return;
  fBytes.erase(static_cast<size_t>(pos), count < 0 ? std::string::npos : static_cast<size_t>(count));
}

int32_t TQZStringUTF8::FindCharPosFromRight(char c) const {
  size_t at = fBytes.rfind(c);
  return at == std::string::npos ? kNotFound : static_cast<int32_t>(at);
}

void TQZStringUTF8::FromInt(int64_t value) { fBytes = std::to_string(value); }

int32_t TQZStringUTF8::ToInt32() const {
  size_t i = 0;
  while (i < fBytes.size() && (fBytes[i] == ' ' || fBytes[i] == '\t')) ++i;
  bool negative = false;
  if (i < fBytes.size() && (fBytes[i] == '-' || fBytes[i] == '+')) negative = fBytes[i++] == '-';
  int64_t v = 0;
  for (; i < fBytes.size() && fBytes[i] >= '0' && fBytes[i] <= '9'; ++i) {
    v = v * 10 + (fBytes[i] - '0');
    // Capping in each round keeps v * 10 + 9 inside 64 bits however many digits follow: 5000000000
    // is held at 4294967296 and then answered as 2147483647.
    if (v > int64_t{1} << 32) v = int64_t{1} << 32;  // far enough to saturate below
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool TQZStringUTF8::IsEqualNotCaseSensitive(const TQZStringUTF8& other) const {
  std::wstring a = GetWide(), b = other.GetWide();
  // These are wide lengths, not byte counts, because the two cases of a letter can take different
  // numbers of UTF-8 bytes.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (qz::to_lower(a[i]) != qz::to_lower(b[i])) return false;
  }
  return true;
}

TQZStringUTF8 operator+(const TQZStringUTF8& a, const TQZStringUTF8& b) {
  TQZStringUTF8 r(a);
  r += b;
  return r;
}

TQZStringUTF8 operator+(const TQZStringUTF8& a, char c) {
  TQZStringUTF8 r(a);
  r += c;
  return r;
}
