/*
 * Reads and writes named properties, and selects setup packages, by building XPath queries for the
 * shared configuration document. Reading and writing both find a property through property_query,
 * so a name is quoted the same way in each.
 */
#include "utl_x.h"

namespace {

// An XPath literal whose value is the text itself, whatever quotes it holds.
std::wstring xpath_literal(const std::wstring& text) {
  if (text.find(L'"') == std::wstring::npos) return L"\"" + text + L"\"";
  if (text.find(L'\'') == std::wstring::npos) return L"'" + text + L"'";
  // XPath literals have no escape character, so the text is split at its double quotes: a"b'c
  // becomes concat("a",'"',"b'c"). Each part ends with a comma, and the last comma is turned into
  // the closing bracket. Holding both kinds of quote, the text yields at least the two arguments
  // concat requires.
  std::wstring out = L"concat(";
  size_t start = 0;
  while (start < text.size()) {
    const size_t quote = text.find(L'"', start);
    if (quote == std::wstring::npos) {
      out += L"\"" + text.substr(start) + L"\",";
      break;
    }
    if (quote > start) out += L"\"" + text.substr(start, quote - start) + L"\",";
    out += L"'\"',";
    start = quote + 1;
  }
  out.back() = L')';
  return out;
}

}  // namespace

// The attribute goes into the query unquoted, so it must be a plain attribute name.
int CUtlX::SelectMsi(const std::wstring& attribute) {
  return Select(L"//OKB/Setups/Msi[@" + attribute + L"=\"1\"]");
}

std::wstring property_query(const std::wstring& key) {
  return L"//OKB/Properties/Property[@name = " + xpath_literal(key) + L"]";
}

std::wstring CUtlXProperty::GetProperty(const std::wstring& key) {
  if (key.empty()) return {};
  return xml_.GetAttributeSingleNode(property_query(key), L"value");
}

bool CUtlXProperty::SetProperty(const std::wstring& key, const std::wstring& value) {
  if (key.empty()) return false;
  if (xml_.SetAttributeSingleNode(property_query(key), L"value", value)) return true;
  // No property of that name was updated, so a new element is added to the list of existing ones,
  // which has to be selected first.
  if (!xml_.Select(L"//OKB/Properties/Property")) return false;
  if (!xml_.AddNodeToEndOfList(L"Property")) return false;
  xml_.SetAttribute(L"name", key);
  return xml_.SetAttribute(L"value", value);
}

bool CUtlXProperty::IsPropertySet(const std::wstring& key) {
  const std::wstring value = GetProperty(key);
  return !value.empty() && value != L"0";
}
