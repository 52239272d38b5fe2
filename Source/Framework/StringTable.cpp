#include "Framework/StringTable.h"

#include <pugixml.hpp>

#include <cwchar>

#include "app/files/resource_files.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

const StringFileRow kStringFiles[4] = {
    {"NTS_StringData.xml", false},
    {"BrisalStrings.xml", false},
    {"BrandedStrings.xml", true},
    {"StringData.xml", false},
};

namespace {

StringTable* g_string_table = nullptr;

struct ProductMacro {
  const wchar_t* macro;
  const wchar_t* text;
};
constexpr ProductMacro kProductMacros[] = {
    {L"{ShortProductName}", L"Brisal 11"},
    {L"{SimpleProductName}", L"Vantyr Brisal 11"},
    {L"{FullProductName}", L"Vantyr(R) Brisal(TM) 11"},
};

std::wstring miss_form(const std::wstring& key) { return L"~" + key + L"~"; }

// Only the first occurrence of each macro is expanded, as the branded texts were written.
void expand_product_macros(std::wstring& text) {
  for (const ProductMacro& row : kProductMacros) {
    size_t at = text.find(row.macro);
    if (at != std::wstring::npos) text.replace(at, std::wcslen(row.macro), row.text);
  }
}

// The state of one file's read: a category element selects the category for every later string
// element of the file, nested or not.
struct StringLoadContext {
  std::map<std::wstring, StringTable::Category>* categories = nullptr;
  StringTable::Category* current = nullptr;
  int32_t counter = 0;
  bool expand_macros = false;
};

void handle_start_tag(StringLoadContext& context, const pugi::xml_node& node) {
  const std::string name = node.name();
  if (name == "category") {
    std::wstring key = utf8_to_w(node.attribute("key").value());
    if (key.empty()) return;
    context.current = &(*context.categories)[key];
    context.counter = 0;
  } else if (name == "string") {
    std::wstring key = utf8_to_w(node.attribute("key").value());
    if (key.empty()) return;
    pugi::xml_attribute value = node.attribute("value");
    if (!value) return;
    const std::string target = node.attribute("target").value();
    if (!target.empty() && target != "Brisal") return;
    const std::string os = node.attribute("os").value();
    if (!os.empty() && os != "win") return;
    // A string before any category has nowhere to go.
    if (!context.current) return;
    std::wstring text = utf8_to_w(value.value());
    if (context.expand_macros) expand_product_macros(text);
    (*context.current)[key] = StringEntry{context.counter, std::move(text)};
    ++context.counter;
  }
}

// Start tags in document order.
void walk(StringLoadContext& context, const pugi::xml_node& parent) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    handle_start_tag(context, child);
    walk(context, child);
  }
}

}  // namespace

StringTable* StringTable::Instance() {
  if (!g_string_table) {
    g_string_table = new StringTable();
    g_string_table->LoadAll();
  }
  return g_string_table;
}

void delete_string_tables() { StringTable::Release(); }

void StringTable::Release() {
  delete g_string_table;
  g_string_table = nullptr;
}

std::wstring StringTable::Lookup(const std::wstring& category, const std::wstring& key) {
  auto found = categories_.find(category);
  if (found == categories_.end()) return miss_form(key);
  auto entry = found->second.find(key);
  if (entry == found->second.end()) return miss_form(key);
  return entry->second.text;
}

std::wstring StringTable::LookupSplit(const std::wstring& path, char separator) {
  size_t at = path.find(static_cast<wchar_t>(static_cast<unsigned char>(separator)));
  if (at == std::wstring::npos) return path;
  return Lookup(path.substr(0, at), path.substr(at + 1));
}

std::wstring StringTable::LookupPath(const std::string& path) { return LookupSplit(mb_to_w(path), '|'); }

bool StringTable::Contains(const std::wstring& category, const std::wstring& key) {
  auto found = categories_.find(category);
  return found != categories_.end() && found->second.count(key) != 0;
}

int32_t StringTable::Count(const std::wstring& category) {
  auto found = categories_.find(category);
  return found == categories_.end() ? 0 : static_cast<int32_t>(found->second.size());
}

bool StringTable::LoadFile(const TQZStringUTF8& path, bool expand_product_macros) {
  pugi::xml_document document;
  // Every string file is UTF-8 whatever its declaration says.
  pugi::xml_parse_result parsed = document.load_file(path.StrGet(), pugi::parse_default, pugi::encoding_utf8);
  if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
      parsed.status == pugi::status_out_of_memory) {
    return false;
  }
  // After an XML error the document holds what came before it, and those strings stay.
  StringLoadContext context;
  context.categories = &categories_;
  context.expand_macros = expand_product_macros;
  walk(context, document);
  return static_cast<bool>(parsed);
}

void StringTable::LoadAll() {
  for (const StringFileRow& row : kStringFiles) {
    TQZStringUTF8 path;
    if (locate_resource_file(TQZStringUTF8(row.name), path)) LoadFile(path, row.expand_product_macros);
  }
}
