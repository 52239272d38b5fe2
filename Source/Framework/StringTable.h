// The localised texts of the newer interface, by category and key. One program-wide table is
// filled from the string files on first use; other owners keep private tables of the same kind.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TQZStringUTF8;

struct StringEntry {
  int32_t ordinal = 0;  // position among the accepted strings after the latest category element
  std::wstring text;
};

class StringTable {
 public:
  using Category = std::map<std::wstring, StringEntry>;

  static StringTable* Instance();
  static void Release();

  // The text, or "~" + key + "~" when the category or key is missing; a missing miss form would
  // hide an untranslated text, and the 'Str#' reader recognises a miss by exactly this form.
  std::wstring Lookup(const std::wstring& category, const std::wstring& key);
  // Splits at the first separator into category and key; a path without one comes back as is.
  std::wstring LookupSplit(const std::wstring& path, char separator);
  // Narrow path in the system code page, split at the first '|'.
  std::wstring LookupPath(const std::string& path);
  bool Contains(const std::wstring& category, const std::wstring& key);
  int32_t Count(const std::wstring& category);

  // Adds the strings of one file; true when it was read to its end without an XML error.
  // Strings read before an error stay.
  bool LoadFile(const TQZStringUTF8& path, bool expand_product_macros);
  // The program-wide string files, in their order of precedence (later files win).
  void LoadAll();

 private:
  std::map<std::wstring, Category> categories_;
};

// The string files the program-wide table reads, lowest precedence first.
struct StringFileRow {
  const char* name;
  bool expand_product_macros;
};
extern const StringFileRow kStringFiles[4];

// The program-wide table's end at exit (StringTable::Release).
void delete_string_tables();
