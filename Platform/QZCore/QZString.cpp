/*
 * Holds text as wide characters: input is decoded first and then stored through Assign, which
 * applies the length limit, and 8-bit output is encoded afresh from the wide text. The limit
 * counts wide characters there, while a length-prefixed string counts bytes, so ToPPtr has to
 * measure again.
 */
#include "QZString.h"

#include <cstring>

#include "QZCharset.h"

TQZString::TQZString(const char* text) { FromCPtr(text); }
TQZString::TQZString(const std::wstring& text) { Assign(text); }

TQZString& TQZString::operator=(const TQZString& other) {
  // The limit belongs to the object, not to the value: a fixed string stays fixed.
  if (this != &other) Assign(other.fText);
  return *this;
}

void TQZString::Assign(std::wstring text) {
  if (fLimit && text.size() > fLimit) text.resize(fLimit);
  fText = std::move(text);
}

void TQZString::FromPPtr(const unsigned char* pstr) {
  if (!pstr) {
    fText.clear();
    return;
  }
  Assign(mb_to_w(std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0])));
}

void TQZString::FromCPtr(const char* text) { Assign(text ? mb_to_w(text) : std::wstring()); }

void TQZString::FromWide(const std::wstring& text) { Assign(text); }

std::string TQZString::SystemBytes() const { return w_to_mb(fText); }

void TQZString::ToPPtr(unsigned char* buffer) const {
  if (!buffer) return;
  std::string bytes = SystemBytes();
  // A limit of 0, or of 255 and more, gives 255, the most a length byte can state.
  size_t max = fLimit && fLimit < 255 ? fLimit : 255;
  size_t n = 0;
  while (n < bytes.size()) {
    size_t step = QZIsJapanSystem() && qz::is_double_byte_lead(static_cast<uint8_t>(bytes[n])) &&
                          n + 1 < bytes.size()
                      ? 2
                      : 1;
    // With a limit of 15, seven double-byte characters fill 14 bytes; an eighth would need 16, so
    // the copy stops at 14 and not in mid-character.
    if (n + step > max) break;
    n += step;
  }
  buffer[0] = static_cast<unsigned char>(n);
  std::memcpy(buffer + 1, bytes.data(), n);
}

// Limits are not compared, so a fixed and an unlimited string with the same text are equal.
bool TQZString::operator==(const TQZString& other) const { return fText == other.fText; }

bool TQZString::IsEqualNotCaseSensitive(const TQZString& other) const {
  if (fText.size() != other.fText.size()) return false;
  for (size_t i = 0; i < fText.size(); ++i) {
    if (qz::to_lower(fText[i]) != qz::to_lower(other.fText[i])) return false;
  }
  return true;
}

void TQZString::TranslateAscii(TQZString& string, bool toPortable) {
  // Work on the single-byte form, where the table is defined.
  std::string bytes = string.SystemBytes();
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  if (toPortable) qz::translate_to_portable(p, p, bytes.size());
  else qz::translate_to_system(p, p, bytes.size());
  // Going through Assign applies the string's own limit to the translated text.
  string.Assign(mb_to_w(bytes));
}

uint16_t TQZString::TranslateCharacter(uint16_t code, bool portableToSystem) {
  if (code >= 256) return code;
  auto b = static_cast<uint8_t>(code);
  return portableToSystem ? qz::portable_to_system(b) : qz::system_to_portable(b);
}
