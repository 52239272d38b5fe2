/*
 * Finds a numbered interface text and hands it out as wide, library, length-prefixed or narrow
 * string. The variants go through get_indexed_wstring, which tries three sources in turn and
 * leaves the miss form in the output when all fail; has_indexed_string alone asks just the string
 * tables.
 */
#include "app/text/string_lists.h"

#include <cstring>
#include <locale>
#include <sstream>

#include "app/text/pstring_helpers.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"
#include "QZString.h"
#include "QZStringUTF8.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

std::wstring wide_from_pstring(const unsigned char* pstr) {
  TQZStringUTF8 text;
  text.FromPPtr(pstr);
  return text.GetWide();
}

}  // namespace

std::wstring make_string_list_key(int16_t list, int16_t index) {
  std::wostringstream key;
  // A user's locale could group digits and turn 4000 into "4,000", which would match no key.
  key.imbue(std::locale::classic());
  key << list << L'_' << index;
  return key.str();
}

bool get_indexed_wstring(std::wstring& out, int16_t list, int16_t index) {
  const std::wstring key = make_string_list_key(list, index);
  out = StringTable::Instance()->Lookup(kStringListCategory, key);
  // A stored text equal to the key's own miss form counts as missing.
  if (out != L"~" + key + L"~") return true;
  unsigned char buffer[256];
  // Cleared so that a call that writes nothing reads as an empty text. An empty item counts as
  // missing in both fallbacks, and the search goes on.
  std::memset(buffer, 0, sizeof(buffer));
  tbx_get_indexed_string(buffer, list, index);
  if (buffer[0] != 0) {
    out = wide_from_pstring(buffer);
    return true;
  }
  if (CStringSubstitution::Instance()->GetIndString(list, index, nullptr, buffer) && buffer[0] != 0) {
    out = wide_from_pstring(buffer);
    return true;
  }
  // out still holds the text from Lookup, such as "~4000_3~".
  return false;
}

bool get_indexed_qzstring(TQZStringUTF8& out, int16_t list, int16_t index) {
  std::wstring text;
  bool found = get_indexed_wstring(text, list, index);
  out = TQZStringUTF8(text);
  return found;
}

bool get_indexed_qzstring(TQZString& out, int16_t list, int16_t index) {
  std::wstring text;
  bool found = get_indexed_wstring(text, list, index);
  out.FromWide(text);
  return found;
}

bool get_indexed_pstring_plain(unsigned char* out, int16_t list, int16_t index) {
  std::wstring text;
  bool found = get_indexed_wstring(text, list, index);
  TQZStringUTF8(text).ToPPtr(out);
  return found;
}

bool get_indexed_pstring(unsigned char* out, int16_t list, int16_t index) {
  bool found = get_indexed_pstring_plain(out, list, index);
  if (QZIsJapanSystem()) {
    unsigned char scratch[256];
    // The conversion writes to a second buffer because its source is out itself. The length it
    // returns is forced into 0 to 255 before it becomes the length byte.
    std::memset(scratch, 0, sizeof(scratch));
    int32_t length = tbx_text_from_portable_charset(out + 1, scratch + 1, out[0]);
    scratch[0] = static_cast<unsigned char>(length < 0 ? 0 : (length > 255 ? 255 : length));
    pstring_copy(out, scratch);
  }
  return found;
}

bool has_indexed_string(int16_t list, int16_t index) {
  return StringTable::Instance()->Contains(kStringListCategory, make_string_list_key(list, index));
}

bool indexed_pstring_exists(int16_t list, int16_t index) {
  std::wstring text;
  // The text is fetched and dropped; only the result of the full search matters.
  return get_indexed_wstring(text, list, index);
}

std::string indexed_string(int16_t list, int16_t index) {
  unsigned char p[256] = {};
  get_indexed_pstring(p, list, index);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
