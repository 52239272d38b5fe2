/*
 * Fills a table of texts by category and key from XML string files and answers look-ups from it.
 * Instance makes the program-wide table and lets LoadAll locate and parse the files in a fixed
 * order. During each parse the start-tag handler carries a StringLoadContext and writes straight
 * into categories_, so a later file replaces an entry that has the same category and key. The text
 * look-ups all go through Lookup and share its miss form, while TextAt searches by ordinal
 * instead.
 */
#include "Framework/StringTable.h"

#include <expat.h>

#include <cstring>
#include <cwchar>

#include "app/files/resource_files.h"
#include "content/xml_parsing.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "win32_strings.h"

const StringFileRow kStringFiles[4] = {
    {"NTS_StringData.xml", false},
    {"BrisalStrings.xml", false},
    {"BrandedStrings.xml", true},
    {"StringData.xml", false},
};

namespace {

// Constant-initialised to null, so a static initialiser of another file can already call Instance.
constinit StringTable* g_string_table = nullptr;

struct ProductMacro {
  const wchar_t* macro;
  const wchar_t* text;
};
constexpr ProductMacro kProductMacros[] = {
    {L"{ShortProductName}", L"Brisal 11"},
    {L"{SimpleProductName}", L"Vantyr Brisal 11"},
    {L"{FullProductName}", L"Vantyr(R) Brisal(TM) 11"},
};

constexpr const char* kThisProduct = "Brisal";
constexpr const char* kThisSystem = "win";

std::wstring miss_form(const std::wstring& key) { return L"~" + key + L"~"; }

// Only the first occurrence of each macro is expanded, as the branded texts were written.
void expand_product_macros(std::wstring& text) {
  // No replacement text contains a brace, so expanding one row cannot create a macro for a later
  // row.
  for (const ProductMacro& row : kProductMacros) {
    size_t at = text.find(row.macro);
    if (at != std::wstring::npos) text.replace(at, std::wcslen(row.macro), row.text);
  }
}

// The UTF-16 code units of one character, for ordering.
uint32_t leading_unit(wchar_t c) {
  // A unit up to 0xFFFF stands for itself. For U+1F600 the offset is 0xF600, giving 0xD800 + 0x3D
  // = 0xD83D here and 0xDE00 as the trailing unit, so it sorts before U+FF5E.
  const uint32_t u = static_cast<uint32_t>(c);
  return u > 0xFFFF ? 0xD800 + ((u - 0x10000) >> 10) : u;
}
uint32_t trailing_unit(wchar_t c) { return 0xDC00 + ((static_cast<uint32_t>(c) - 0x10000) & 0x3FF); }

// Null means the attribute is absent, which differs from present but empty; attribute_text gives
// an empty text for both.
const std::wstring* attribute(const std::map<std::wstring, std::wstring>& map, const wchar_t* name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

std::wstring attribute_text(const std::map<std::wstring, std::wstring>& map, const wchar_t* name) {
  const std::wstring* value = attribute(map, name);
  return value ? *value : std::wstring();
}

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const uint32_t la = leading_unit(a[i]);
    const uint32_t lb = leading_unit(b[i]);
    if (la != lb) return la < lb;
    // Same leading surrogate: the trailing ones decide.
    return trailing_unit(a[i]) < trailing_unit(b[i]);
  }
  return a.size() < b.size();
}

void string_table_start_element(void* user_data, const char* name, const char** attributes) {
  auto* context = static_cast<StringLoadContext*>(user_data);
  if (!context || !name) return;
  const std::wstring element = utf8_to_w(name);
  std::map<std::wstring, std::wstring> map;
  collect_xml_attributes_wide(attributes, &map);
  if (element == L"category") {
    const std::wstring key = attribute_text(map, L"key");
    if (key.empty()) return;
    // The pointer stays good while further categories are added, because a std::map never moves
    // its elements. A category known from an earlier file is reused, yet its counter restarts at
    // 0, so two entries of one category can hold the same ordinal.
    context->current = &context->table->categories_[key];
    context->counter = 0;
  } else if (element == L"string") {
    const std::wstring key = attribute_text(map, L"key");
    if (key.empty()) return;
    // An empty value is accepted and stored; only a missing one drops the string.
    const std::wstring* value = attribute(map, L"value");
    if (!value) return;
    const std::wstring target = attribute_text(map, L"target");
    // A string meant for another product or system is dropped before it takes an ordinal: of three
    // strings with the second dropped, the others get 0 and 1.
    if (!target.empty() && target != utf8_to_w(kThisProduct)) return;
    const std::wstring os = attribute_text(map, L"os");
    if (!os.empty() && os != utf8_to_w(kThisSystem)) return;
    // A string before any category of its file has nowhere to go.
    if (!context->current) return;
    std::wstring text = *value;
    if (context->strip_ampersand) {
      // Only one '&' goes: "&Cut && Paste" becomes "Cut && Paste".
      const size_t amp = text.find(L'&');
      if (amp != std::wstring::npos) text.erase(amp, 1);
    }
    if (context->expand_macros) expand_product_macros(text);
    (*context->current)[key] = StringEntry{context->counter, std::move(text)};
    ++context->counter;
  }
}

StringTable* StringTable::Instance() {
  if (!g_string_table) {
    // Published before its files are read: a read that comes back here finds this table.
    g_string_table = new StringTable();
    g_string_table->LoadAll();
  }
  return g_string_table;
}

void delete_string_tables() { StringTable::Release(); }

// Clearing the pointer lets a later Instance build and read a fresh table; a table pointer kept
// from before is then dangling.
void StringTable::Release() {
  delete g_string_table;
  g_string_table = nullptr;
}

std::wstring StringTable::Lookup(const std::wstring& category, const std::wstring& key) {
  Category& entries = categories_[category];
  auto entry = entries.find(key);
  // An entry stored with an empty text is a hit and returns that empty text, not the miss form.
  if (entry == entries.end()) return miss_form(key);
  return entry->second.text;
}

// The caller's buffer needs room for 256 bytes, the length byte and up to 255 more; no terminating
// zero is written. A missing key still gives true, with its "~key~" form as the text.
bool StringTable::LookupPStr(unsigned char* out, const std::wstring& category, const std::wstring& key) {
  if (!out) return false;
  const std::wstring text = Lookup(category, key);
  if (text.empty()) return false;
  char bytes[255];
  // The conversion returns 0 when the text needs more than the 255 bytes, so nothing is cut short.
  const int n = WideCharToMultiByte(CP_MACCP, 0, text.c_str(), static_cast<int>(text.size()), bytes,
                                    sizeof bytes, nullptr, nullptr);
  if (n <= 0) return false;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, bytes, static_cast<size_t>(n));
  return true;
}

std::wstring StringTable::LookupSplit(const std::wstring& path, char separator) {
  // Going through unsigned char keeps a separator above 0x7F from being sign-extended. "a|b|c"
  // split at '|' gives category "a" and key "b|c".
  size_t at = path.find(static_cast<wchar_t>(static_cast<unsigned char>(separator)));
  if (at == std::wstring::npos) return path;
  return Lookup(path.substr(0, at), path.substr(at + 1));
}

std::wstring StringTable::LookupPath(const std::string& path) { return LookupSplit(mb_to_w(path), '|'); }

bool StringTable::Contains(const std::wstring& category, const std::wstring& key) {
  // Like Lookup, this adds an empty category when the name is new, and so does Count.
  Category& entries = categories_[category];
  return !entries.empty() && entries.count(key) != 0;
}

int32_t StringTable::Count(const std::wstring& category) {
  return static_cast<int32_t>(categories_[category].size());
}

std::wstring StringTable::TextAt(const std::wstring& category, int32_t n) const {
  auto found = categories_.find(category);
  if (found == categories_.end()) return std::wstring();
  for (const auto& [key, entry] : found->second)
    if (entry.ordinal == n) return entry.text;
  return std::wstring();
}

bool StringTable::LoadFile(const TQZStringUTF8& path, bool expand_product_macros, bool strip_ampersand) {
  // Every string file is UTF-8 whatever its declaration says.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) return false;
  // Each file gets a new context, so neither the selected category nor the counter carries over
  // from the file before.
  StringLoadContext context;
  context.table = this;
  context.expand_macros = expand_product_macros;
  context.strip_ampersand = strip_ampersand;
  const bool parsed = parse_xml_file(parser, path, string_table_start_element, nullptr, &context);
  XML_ParserFree(parser);
  return parsed;
}

void StringTable::LoadAll() {
  for (const StringFileRow& row : kStringFiles) {
    TQZStringUTF8 path;
    // A file that cannot be located is skipped, and a failed parse does not stop the files after
    // it.
    if (locate_resource_file(TQZStringUTF8(row.name), path)) LoadFile(path, row.expand_product_macros);
  }
}
