// The setup intro's configuration documents: XML files held process-wide, one per slot, and a
// handle class through which both the intro program and its script library query and change
// them with XPath. Every handle starts on the default slot, so a handle made anywhere in the
// process sees the configuration that start-up loaded.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

enum XMLFILENAMES {
  XMLFILE_CONFIGURATION = 0,  // the default slot: the main configuration
  XMLFILE_SLOT1 = 1,
  XMLFILE_SLOT2 = 2,
  XMLFILE_SLOT3 = 3,
  XMLFILE_LOCALIZED = 4,  // a localised file while it is merged
  XMLFILE_COUNT = 5,
};

// CreateXML's results besides 0.
constexpr int kXmlErrorFileNotFound = 2;  // the system's code for a missing file
constexpr int kXmlErrorInvalidData = 13;  // the file is not well-formed XML
constexpr int kXmlErrorBadSlot = 87;      // the handle's slot does not exist

class CXMLFileManagerInterface {
 public:
  CXMLFileManagerInterface() = default;
  virtual ~CXMLFileManagerInterface() = default;

  // Readies the shared documents; kept for the program's start-up order, nothing to do here.
  int Initialize();
  // Parses the file into this handle's slot, replacing what it held (a file that does not load
  // leaves the slot empty); 0 when loaded.
  int CreateXML(const std::wstring& path);
  void SetFileIndex(int slot);
  int FileIndex() const { return slot_; }

  // Selects the nodes of the query; non-zero when at least one matched, the first current.
  int Select(const std::wstring& query);
  // Makes the next selected node current; non-zero while there was one.
  int CounterNext();
  std::wstring GetAttribute(const std::wstring& name);
  bool SetAttribute(const std::wstring& name, const std::wstring& value);
  std::wstring GetAttributeSingleNode(const std::wstring& query, const std::wstring& name);
  bool SetAttributeSingleNode(const std::wstring& query, const std::wstring& name,
                              const std::wstring& value);
  // Appends an element after the last node of the current selection, under the same parent,
  // and makes it the current node.
  bool AddNodeToEndOfList(const std::wstring& element);
  // Writes this handle's document to the file (a temporary file renamed over it when complete).
  bool Saveit(const std::wstring& path);

 private:
  pugi::xml_document* Document() const;
  pugi::xml_node Current() const;

  int slot_ = XMLFILE_CONFIGURATION;
  pugi::xpath_node_set selection_;
  size_t cursor_ = 0;
  pugi::xml_node appended_;  // a node made current by AddNodeToEndOfList
};

// The user's interface language from the environment (LC_ALL, LC_MESSAGES, LANG, the first that
// is set): a Windows primary language identifier, 0x7C04 for Chinese (Traditional), 0 when the
// language is unknown.
uint32_t GetOsLanguage();
// The same for one locale name ("de_DE.UTF-8", "zh_TW", "C").
uint32_t os_language_from_locale(const std::string& locale);
