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

// Categories and keys are ordered by their UTF-16 code units, as the string tables always were
// (a character beyond the 16-bit plane sorts by its leading surrogate).
struct Utf16Less {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

class StringTable {
 public:
  using Category = std::map<std::wstring, StringEntry, Utf16Less>;

  static StringTable* Instance();
  static void Release();

  // The text, or "~" + key + "~" when the category or key is missing; a missing miss form would
  // hide an untranslated text, and the 'Str#' reader recognises a miss by exactly this form.
  // A category asked for is added, empty, when the table has none of that name.
  std::wstring Lookup(const std::wstring& category, const std::wstring& key);
  // The looked-up text in the Macintosh code page, at most 255 bytes after the length byte; false
  // (and the length byte untouched) for an empty text or one that does not fit.
  bool LookupPStr(unsigned char* out, const std::wstring& category, const std::wstring& key);
  // Splits at the first separator into category and key; a path without one comes back as is.
  std::wstring LookupSplit(const std::wstring& path, char separator);
  // Narrow path in the system code page, split at the first '|'.
  std::wstring LookupPath(const std::string& path);
  bool Contains(const std::wstring& category, const std::wstring& key);
  int32_t Count(const std::wstring& category);
  // The text of the first entry, in key order, whose ordinal is n; empty when none has it. Adds
  // no category.
  std::wstring TextAt(const std::wstring& category, int32_t n) const;

  // Adds the strings of one file; true when it was read to its end without an XML error.
  // Strings read before an error stay. The menu strings drop the first '&' of each text.
  bool LoadFile(const TQZStringUTF8& path, bool expand_product_macros, bool strip_ampersand = false);
  // The program-wide string files, in their order of precedence (later files win).
  void LoadAll();

 private:
  friend void string_table_start_element(void*, const char*, const char**);
  std::map<std::wstring, Category, Utf16Less> categories_;
};

// The state of one string file's read: a category element selects the category for every later
// string element of the file, nested or not.
struct StringLoadContext {
  StringTable* table = nullptr;
  StringTable::Category* current = nullptr;
  int32_t counter = 0;
  bool expand_macros = false;
  bool strip_ampersand = false;
};

// The start-tag handler of the string files' parser.
void string_table_start_element(void* user_data, const char* name, const char** attributes);

// The string files the program-wide table reads, lowest precedence first.
struct StringFileRow {
  const char* name;
  bool expand_product_macros;
};
extern const StringFileRow kStringFiles[4];

// The program-wide table's end at exit (StringTable::Release).
void delete_string_tables();
