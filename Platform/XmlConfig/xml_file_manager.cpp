/*
 * Keeps one XML document per slot for the whole process and lets handles query, change and save
 * them with XPath. Documents are shared, while the slot number, selection, cursor and appended
 * node belong to each handle. Select fills the selection, CounterNext moves through it, and the
 * attribute calls act on whatever Current returns; the SingleNode calls run their own query and
 * leave the selection alone. The locale functions at the end are independent of the documents.
 */
#include "xml_file_manager.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QZCharset.h"

namespace {

struct SharedDocuments {
  std::array<pugi::xml_document, XMLFILE_COUNT> documents;
};

// Built on first use, so a handle used while other static objects are still being constructed
// finds the slots ready.
SharedDocuments& shared() {
  static SharedDocuments s;
  return s;
}

// The node a selection item stands for: an attribute item counts as its element.
pugi::xml_node element_of(const pugi::xpath_node& item) { return item.node() ? item.node() : item.parent(); }

// Answers true only for a query that yields at least one node. An empty slot, a query with a
// number, string or boolean result, and one that does not parse all give false, so callers need no
// exception handling for bad XPath.
bool select_nodes(pugi::xml_document* document, const std::wstring& query, pugi::xpath_node_set* nodes) {
  if (!document || !document->document_element()) return false;
  try {
    pugi::xpath_query compiled(w_to_utf8(query).c_str());
    if (compiled.return_type() != pugi::xpath_type_node_set) return false;
    *nodes = compiled.evaluate_node_set(*document);
    // Indexing a node set follows its stored order, which need not be document order. Walking with
    // the cursor and finding the last node for an append both rely on this sort.
    nodes->sort();
    return !nodes->empty();
  } catch (const pugi::xpath_exception&) {
    return false;
  }
}

}  // namespace

int CXMLFileManagerInterface::Initialize() { return 0; }

pugi::xml_document* CXMLFileManagerInterface::Document() const {
  if (slot_ < 0 || slot_ >= XMLFILE_COUNT) return nullptr;
  return &shared().documents[static_cast<size_t>(slot_)];
}

int CXMLFileManagerInterface::CreateXML(const std::wstring& path) {
  pugi::xml_document* document = Document();
  if (!document) return kXmlErrorBadSlot;
  // The handle's own node references go first, because they point into the tree that the reset
  // below destroys.
  selection_ = pugi::xpath_node_set();
  cursor_ = 0;
  appended_ = pugi::xml_node();
  // A slot whose file did not load holds nothing, never the document it held before.
  document->reset();
  std::error_code ec;
  const std::string file = w_to_utf8(path);
  // The error_code overload reports trouble without throwing. A directory also counts as not
  // found.
  if (!std::filesystem::is_regular_file(file, ec)) return kXmlErrorFileNotFound;
  // Declarations and comments are not part of parse_default; asking for them lets Saveit write
  // them back.
  if (!document->load_file(file.c_str(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments) ||
      !document->document_element()) {
    // After a parse error pugixml can keep the part it had already read, so the slot is cleared
    // again.
    document->reset();
    return kXmlErrorInvalidData;
  }
  return 0;
}

// Any number is accepted; Document checks the range on use. The selection is dropped because its
// nodes belong to the former slot's document.
void CXMLFileManagerInterface::SetFileIndex(int slot) {
  slot_ = slot;
  selection_ = pugi::xpath_node_set();
  cursor_ = 0;
  appended_ = pugi::xml_node();
}

// An appended node takes precedence over the cursor until Select, CounterNext, SetFileIndex or
// CreateXML clears it. A null node means nothing is current.
pugi::xml_node CXMLFileManagerInterface::Current() const {
  if (appended_) return appended_;
  if (cursor_ < selection_.size()) return element_of(selection_[cursor_]);
  return pugi::xml_node();
}

int CXMLFileManagerInterface::Select(const std::wstring& query) {
  appended_ = pugi::xml_node();
  cursor_ = 0;
  selection_ = pugi::xpath_node_set();
  return select_nodes(Document(), query, &selection_) ? 1 : 0;
}

// The cursor stops at the selection's size. With two nodes selected, the first call moves to index
// 1 and answers 1, the second moves to 2 and answers 0, and from then on Current is null.
int CXMLFileManagerInterface::CounterNext() {
  appended_ = pugi::xml_node();
  if (cursor_ >= selection_.size()) return 0;
  ++cursor_;
  return cursor_ < selection_.size() ? 1 : 0;
}

std::wstring CXMLFileManagerInterface::GetAttribute(const std::wstring& name) {
  pugi::xml_node node = Current();
  if (!node) return {};
  // A missing attribute reads as an empty string, the same answer as for no current node.
  return utf8_to_w(node.attribute(w_to_utf8(name).c_str()).value());
}

bool CXMLFileManagerInterface::SetAttribute(const std::wstring& name, const std::wstring& value) {
  pugi::xml_node node = Current();
  if (!node || name.empty()) return false;
  const std::string key = w_to_utf8(name);
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  if (!attribute) attribute = node.append_attribute(key.c_str());
  return attribute && attribute.set_value(w_to_utf8(value).c_str());
}

std::wstring CXMLFileManagerInterface::GetAttributeSingleNode(const std::wstring& query, const std::wstring& name) {
  pugi::xpath_node_set nodes;
  if (!select_nodes(Document(), query, &nodes)) return {};
  return utf8_to_w(element_of(nodes.first()).attribute(w_to_utf8(name).c_str()).value());
}

bool CXMLFileManagerInterface::SetAttributeSingleNode(const std::wstring& query, const std::wstring& name,
                                                      const std::wstring& value) {
  pugi::xpath_node_set nodes;
  if (name.empty() || !select_nodes(Document(), query, &nodes)) return false;
  // Only the first match in document order is changed, however many nodes the query finds.
  pugi::xml_node node = element_of(nodes.first());
  const std::string key = w_to_utf8(name);
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  if (!attribute) attribute = node.append_attribute(key.c_str());
  return attribute && attribute.set_value(w_to_utf8(value).c_str());
}

bool CXMLFileManagerInterface::AddNodeToEndOfList(const std::wstring& element) {
  if (element.empty() || selection_.empty()) return false;
  // The position comes from the end of the selection, not from the cursor, so walking the list
  // beforehand does not matter. The new node is not added to selection_.
  pugi::xml_node last = element_of(selection_[selection_.size() - 1]);
  pugi::xml_node parent = last.parent();
  if (!parent) return false;
  pugi::xml_node added = parent.insert_child_after(w_to_utf8(element).c_str(), last);
  if (!added) return false;
  appended_ = added;
  return true;
}

bool CXMLFileManagerInterface::Saveit(const std::wstring& path) {
  pugi::xml_document* document = Document();
  if (!document || path.empty()) return false;
  const std::string file = w_to_utf8(path);
  // The temporary sits beside the target, which keeps the rename within one file system, and the
  // process id keeps two processes saving the same file from sharing it.
  const std::string temporary = file + ".tmp" + std::to_string(getpid());
  if (!document->save_file(temporary.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
    std::remove(temporary.c_str());
    return false;
  }
  // The target is replaced only after a complete write, so a failed save leaves the earlier file
  // as it was.
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Reads letters up to the first other character, then a region if an underscore follows:
// "de_AT.UTF-8" gives "de" and "AT", and the rest is ignored. Case is normalised, so "POSIX"
// matches the lower-case test below.
uint32_t os_language_from_locale(const std::string& locale) {
  std::string language, region;
  size_t i = 0;
  while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
  if (i < locale.size() && locale[i] == '_') {
    ++i;
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
      region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
  }
  // The C and POSIX locales are the system's untranslated, English interface.
  if (language == "c" || language == "posix") return 0x09;
  // Chinese is the one language whose region changes the result, so it is settled before the
  // table.
  if (language == "zh") return region == "TW" || region == "HK" || region == "MO" ? 0x7C04 : 0x04;
  struct Entry {
    const char* code;
    uint32_t id;
  };
  static constexpr Entry kLanguages[] = {
      {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08},
      {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F},
      {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14},
      {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C},
      {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"sl", 0x24}, {"af", 0x36}, {"gl", 0x56},
  };
  for (const Entry& e : kLanguages)
    if (language == e.code) return e.id;
  return 0;
}

uint32_t GetOsLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first non-empty one decides even when its language is
    // unknown: LC_ALL=xx gives 0 whatever LANG holds.
    if (value && *value) return os_language_from_locale(value);
  }
  return os_language_from_locale("C");
}
