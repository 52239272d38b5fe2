/*
 * Looks up the extension of a file type in a small table and adds it to a length-prefixed name in
 * place. A type missing from the table leaves the name untouched.
 */
#include "files/type_extensions.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

struct TypeExtension {
  uint32_t type;
  const char* extension;
};

constexpr TypeExtension kTypeExtensions[] = {
    {kLegacyBrushLibraryType, "brs"},
    {0x4B57424C, "bls"},  // 'KWBL' look libraries
    {0x54455854, "txt"},  // 'TEXT'
};

}  // namespace

const char* extension_of_file_type(uint32_t type) {
  for (const TypeExtension& row : kTypeExtensions)
    if (row.type == type) return row.extension;
  return nullptr;
}

void ensure_file_type_extension(unsigned char* name, uint32_t type, int16_t, int16_t size) {
  const char* extension = extension_of_file_type(type);
  if (!name || !extension || size < 2) return;
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  const std::string ending = std::string(".") + extension;
  const size_t compared = std::min<size_t>(3, std::strlen(extension));
  const size_t dot = text.rfind('.');
  // Only the text after the last dot counts, so "a.TXT" and "a.txtx" both pass for "txt", while
  // "a.tx" is too short and gets the ending.
  if (dot != std::string::npos && text.size() - dot - 1 >= compared) {
    bool same = true;
    for (size_t i = 0; i < compared; ++i)
      same = same && std::tolower(static_cast<unsigned char>(text[dot + 1 + i])) == extension[i];
    if (same) return;
  }
  // One byte of the buffer holds the length, which cannot exceed 255. With size 32 the limit is
  // 31, and ".txt" leaves 27 bytes for the name.
  const size_t limit = static_cast<size_t>(std::min<int16_t>(size - 1, 255));
  if (text.size() + ending.size() > limit) text.resize(limit > ending.size() ? limit - ending.size() : 0);
  text += ending;
  name[0] = static_cast<unsigned char>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}
