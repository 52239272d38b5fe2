// Four-character codes: 32-bit values whose most significant byte is the first character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

using FourCC = uint32_t;

constexpr FourCC fourcc(const char (&s)[5]) {
  return static_cast<FourCC>(static_cast<uint8_t>(s[0])) << 24 |
         static_cast<FourCC>(static_cast<uint8_t>(s[1])) << 16 |
         static_cast<FourCC>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}

// Exactly four bytes (in the system code page); false otherwise.
bool fourcc_from_text(std::string_view text, FourCC* out);
// The four characters, with non-printable bytes written as \xHH.
std::string fourcc_text(FourCC code);

}  // namespace plat
