/*
 * Stores text as counted UTF-16 and reads it back, turning a truncated string into empty text.
 */
#include "byte_order.h"

#include "win32_strings.h"

namespace plat {

void ByteWriter::utf16be(std::wstring_view text) {
  std::u16string units = to_utf16(text);
  be16(static_cast<uint16_t>(units.size()));
  for (char16_t u : units) be16(static_cast<uint16_t>(u));
}

std::wstring ByteReader::utf16be() {
  uint16_t n = be16();
  // Checked before allocating, so a count beyond the input never sizes the string.
  if (!ok() || remaining() < size_t{n} * 2) {
    skip(size_t{n} * 2);  // marks the reader as overrun
    return {};
  }
  std::u16string units(n, u'\0');
  for (auto& u : units) u = static_cast<char16_t>(be16());
  return from_utf16(units);
}

}  // namespace plat
