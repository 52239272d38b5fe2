// The user's preferences file "UserPrefs.xml": one parsed document per file path, shared by every
// persistent data source, read once when first asked for and written back whole when the
// serializer is deleted (at the end of the run, or when the workspace changes).
//
// Layout: a root "preferences" with one "datasource" element per persistent source, its
// attribute "name" the source's name, holding a single value as its text or a list as
// "listElement" children. Everything else in the file is kept as it was read.
#pragma once

#include <string>

#include "Framework/XmlFile.h"

namespace Vantyr::Brisal::Framework {

class DataSourceSerializer {
 public:
  // Resolves the path once more and reads the file (an unusable file is set aside).
  explicit DataSourceSerializer(const std::wstring& path);
  // Writes the whole document to the path, through a temporary file; a failure is silent and
  // leaves the file as it was.
  virtual ~DataSourceSerializer();
  DataSourceSerializer(const DataSourceSerializer&) = delete;
  DataSourceSerializer& operator=(const DataSourceSerializer&) = delete;

  // The value stored under the data-source name; false (and the type's empty value in value)
  // when there is none or its text is no value of the type.
  template <typename T>
  bool ReadValue(const wchar_t* name, T& value);
  // Stores the value's text under the name in the document in memory.
  template <typename T>
  void WriteValue(const wchar_t* name, const T& value);

  Vyr::XmlFile& Document() { return *document_; }
  const std::wstring& Path() const { return path_; }

 private:
  Vyr::XmlFile* document_;
  std::wstring path_;
  bool writable_ = true;  // false when an unusable file could not be moved out of the way
};

// The serializer of the file at the path (empty: the user's "UserPrefs.xml"), made on first
// request; the path is resolved on every call, so a switch of workspace moves later requests.
DataSourceSerializer* get_data_source_serializer(std::wstring path);
// Fills an empty path with the full path of "UserPrefs.xml": the user's copy when the contents
// manager finds one, else the place where it will be made; it stays empty when the user's folder
// is unknown, and the serializer of the empty path then reads and writes nothing.
void resolve_user_prefs_path(std::wstring& path);
// Deletes every serializer (each writes its file) and empties the map.
void delete_data_source_serializers();

// The query that addresses a value, with the name as the XPath variable "name".
inline constexpr wchar_t kDataSourceQuery[] = L"/preferences/datasource[@name=$name]";

}  // namespace Vantyr::Brisal::Framework
