#include "Framework/DataSourceSerializer.h"

#include <map>
#include <type_traits>

#include "content/contents_manager.h"
#include "files/file_paths.h"
#include "Framework/XmlFileStore.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr int16_t kResolveUserCopy = 3;

template <typename T>
struct IsList : std::false_type {};
template <typename E>
struct IsList<std::vector<E>> : std::true_type {};

// Deleted only by delete_data_source_serializers, never at exit: a source destroyed late must
// not find the map gone.
std::map<std::wstring, DataSourceSerializer*>& serializers() {
  static auto* map = new std::map<std::wstring, DataSourceSerializer*>;
  return *map;
}

// The value's element, built from the name itself so that any name, apostrophes and slashes
// included, is an attribute value of its own.
Vyr::XmlSteps value_element(const wchar_t* name) {
  return {Vyr::XmlStep{"preferences", {}}, Vyr::XmlStep{"datasource", {{"name", w_to_utf8(name)}}}};
}

}  // namespace

void resolve_user_prefs_path(std::wstring& path) {
  if (!path.empty()) return;
  ContentsManager* contents = ContentsManager::Instance();
  TQZStringUTF8 name;
  contents->GetContentName(name, kUserPrefsFileKind, 0);
  BrisalContents& item = contents->UserPreferencesFile();
  TQZStringUTF8 full;
  if (item.Resolve(name, kResolveUserCopy, false) == 0)
    full = item.Location() + name;
  else if (!contents->GetFolderPath(kUserContentFolder).Empty())
    path_in_contents_folder(full, name);
  // With no user folder the path stays empty: the bare name would be the folder the program
  // happened to start in, which is nobody's settings.
  path = utf8_to_w(full.Bytes());
}

DataSourceSerializer* get_data_source_serializer(std::wstring path) {
  resolve_user_prefs_path(path);
  DataSourceSerializer*& serializer = serializers()[path];
  if (!serializer) serializer = new DataSourceSerializer(path);
  return serializer;
}

void delete_data_source_serializers() {
  auto& map = serializers();
  for (auto& entry : map) {
    delete entry.second;
    entry.second = nullptr;
  }
  map.clear();
}

DataSourceSerializer::DataSourceSerializer(const std::wstring& path)
    : document_(new Vyr::XmlFile), path_(path) {
  resolve_user_prefs_path(path_);
  if (path_.empty()) {
    writable_ = false;
    return;
  }
  if (Vyr::load_xml_file(*document_, path_) == Vyr::XmlFileState::Unusable)
    writable_ = !Vyr::set_aside_unusable_file(path_).empty();
}

DataSourceSerializer::~DataSourceSerializer() {
  if (writable_) Vyr::save_xml_file(*document_, path_);
  delete document_;
}

template <typename T>
bool DataSourceSerializer::ReadValue(const wchar_t* name, T& value) {
  Vyr::XPathVariables variables;
  variables.set("name", w_to_utf8(name).c_str());
  bool found = false;
  if constexpr (IsList<T>::value) {
    if (!document_->Exists(kDataSourceQuery, &variables)) return false;
    const std::wstring items = std::wstring(kDataSourceQuery) + L"/listElement";
    value = document_->ReadTextListAt<typename T::value_type>(items.c_str(), &found, &variables);
  } else if constexpr (std::is_same_v<T, std::wstring>) {
    // An element without text holds the empty text, which is a value.
    value = document_->ReadTextAt(kDataSourceQuery, &found, &variables);
  } else {
    value = document_->ReadValueAt<T>(kDataSourceQuery, &found, &variables);
  }
  return found;
}

template <typename T>
void DataSourceSerializer::WriteValue(const wchar_t* name, const T& value) {
  if constexpr (IsList<T>::value)
    document_->WriteTextListAt(value_element(name), value, L"listElement");
  else
    document_->WriteValueAt(value_element(name), value);
}

#define BRISAL_SERIALIZED_TYPE(T)                                       \
  template bool DataSourceSerializer::ReadValue<T>(const wchar_t*, T&); \
  template void DataSourceSerializer::WriteValue<T>(const wchar_t*, T const&);

BRISAL_SERIALIZED_TYPE(std::wstring)
BRISAL_SERIALIZED_TYPE(std::vector<std::wstring>)
BRISAL_SERIALIZED_TYPE(bool)
BRISAL_SERIALIZED_TYPE(short)
BRISAL_SERIALIZED_TYPE(int)
BRISAL_SERIALIZED_TYPE(long)
BRISAL_SERIALIZED_TYPE(unsigned long)
BRISAL_SERIALIZED_TYPE(TQZStringUTF8)
BRISAL_SERIALIZED_TYPE(std::vector<TQZDynamicString>)
BRISAL_SERIALIZED_TYPE(TQZDynamicString)
BRISAL_SERIALIZED_TYPE(IDataFormatter*)
BRISAL_SERIALIZED_TYPE(NativePicture*)
BRISAL_SERIALIZED_TYPE(std::vector<NativePicturePromise>)

#undef BRISAL_SERIALIZED_TYPE

}  // namespace Vantyr::Brisal::Framework
