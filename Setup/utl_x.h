// The intro's property store: every setting is a named text property of the shared
// configuration document ("//OKB/Properties/Property" elements with "name" and "value"). Stores
// are cheap handles on the process-wide document, so code makes one on the stack whenever it
// needs a property.
#pragma once

#include <string>

#include "xml_file_manager.h"

class CUtlX : public CXMLFileManagerInterface {
 public:
  ~CUtlX() override = default;
  // Selects the setup packages whose attribute is "1"; non-zero when at least one matched.
  int SelectMsi(const std::wstring& attribute);
};

class CUtlXProperty {
 public:
  virtual ~CUtlXProperty() = default;

  std::wstring GetProperty(const std::wstring& key);
  // False for an empty key, and for a new key when the document holds no property at all.
  bool SetProperty(const std::wstring& key, const std::wstring& value);
  // Set means neither empty nor exactly "0".
  bool IsPropertySet(const std::wstring& key);

  CUtlX& Xml() { return xml_; }

 private:
  CUtlX xml_;
};

// The query that finds a property by its name: the name is quoted so that it matches literally
// (a name holding a quotation mark is quoted with apostrophes instead; one holding both is built
// with concat()).
std::wstring property_query(const std::wstring& key);
