/*
 * Turns text between bytes and character codes and between the system and portable character sets;
 * both decoding loops step through next_character_code, and both encoders end in
 * character_code_bytes.
 */
#include "text/character_codes.h"

#include "QZCharset.h"
#include "QZString.h"
#include "win32_strings.h"

namespace {

constexpr uint32_t kBlank = 32;

uint32_t translated(uint32_t code, bool portable_to_system) {
  // Double-byte codes bypass the translation: 0x82A0 comes back unchanged, while 0x41 is looked
  // up.
  if (code >= 256) return code;
  const uint32_t t = TQZString::TranslateCharacter(static_cast<uint16_t>(code), portable_to_system);
  // A 0 byte would end the NUL-terminated text early, hence the blank.
  return t == 0 ? kBlank : t;
}

}  // namespace

std::string character_code_bytes(uint32_t code) {
  std::string bytes;
  if (QZIsJapanSystem() && code > 255) bytes.push_back(static_cast<char>((code >> 8) & 0xFF));
  bytes.push_back(static_cast<char>(code & 0xFF));
  return bytes;
}

uint32_t next_character_code(const char*& p) {
  const auto lead = static_cast<uint8_t>(*p);
  // A lead byte standing last before the terminator is returned alone, so p does not jump over the
  // NUL.
  if (QZIsJapanSystem() && p[1] != 0 && CharNextA(p) - p > 1) {
    const auto trail = static_cast<uint8_t>(p[1]);
    p += 2;
    return static_cast<uint32_t>(lead) * 256 + trail;
  }
  ++p;
  return lead;
}

std::vector<uint32_t> decode_clipboard_text(const char* bytes) {
  std::vector<uint32_t> codes;
  for (const char* p = bytes; p && *p;) codes.push_back(translated(next_character_code(p), true));
  return codes;
}

std::string encode_clipboard_text(const std::vector<uint32_t>& codes) {
  std::string bytes;
  for (const uint32_t code : codes) bytes += character_code_bytes(translated(code, false));
  return bytes;
}

std::string portable_text(const char* system_text) {
  std::vector<uint32_t> codes;
  for (const char* p = system_text; p && *p;) codes.push_back(next_character_code(p));
  return encode_clipboard_text(codes);
}
