/*
 * Stores and recalls the values of a preset group in one XML document held in memory. SavePreset
 * turns the members' sources into text under the preset's element, ApplyPreset feeds the stored
 * texts back, and DeletePreset removes the element; saving and deleting then write the document
 * out if writing is allowed. Values are matched by data source name, and the group is the one
 * registered under fileId_. get_presets_serializer keeps one serializer per path.
 */
#include "Framework/PresetsSerializer.h"

#include <map>

#include "Framework/ConversionPolicy.h"
#include "Framework/Object.h"
#include "Framework/Win/PresetsPath.h"
#include "Framework/XmlFileStore.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr char kRootName[] = "preset-control";
constexpr wchar_t kIdPath[] = L"/preset-control/@ID";
constexpr wchar_t kNamesPath[] = L"/preset-control/preset/@name";
// Names go in as XPath variables, so a quote in a preset's name cannot break the expression.
constexpr wchar_t kPresetPath[] = L"/preset-control/preset[@name=$preset]";
constexpr wchar_t kValuePath[] = L"/preset-control/preset[@name=$preset]/datasource[@name=$source]";

std::string first_text_of(pugi::xml_node element) {
  for (pugi::xml_node child : element.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
  return std::string();
}

// A preset ID names a file of the presets folder and nothing else: one that would reach
// another folder has no file.
bool names_a_file(const std::string& preset_id) {
  return preset_id.find('/') == std::string::npos && preset_id.find('\0') == std::string::npos &&
         preset_id != "." && preset_id != "..";
}

}  // namespace

PresetsSerializer::PresetsSerializer(const std::wstring& path, const std::string& preset_id)
    : document_(new Vyr::XmlFile), path_(path) {
  const Vyr::XmlFileState state = Vyr::load_xml_file(*document_, path_);
  // An unusable file has to be set aside before its path is written to; if that yields no new
  // name, writing is turned off and the presets live in memory only.
  if (state == Vyr::XmlFileState::Unusable)
    writable_ = !Vyr::set_aside_unusable_file(path_).empty();
  if (path_.empty()) writable_ = false;
  bool found = false;
  const std::wstring id = document_->ReadTextAt(kIdPath, &found);
  // The ID in the file wins over the caller's; a file that was read but carries none does not take
  // the caller's either.
  if (found)
    fileId_ = w_to_utf8(id);
  else if (state != Vyr::XmlFileState::Read)
    fileId_ = preset_id;
}

PresetsSerializer::~PresetsSerializer() { delete document_; }

pugi::xml_node PresetsSerializer::Root(bool create) {
  pugi::xml_document& document = document_->Document();
  if (pugi::xml_node root = document.child(kRootName)) return root;
  if (!create) return pugi::xml_node();
  pugi::xml_node root = document.append_child(kRootName);
  if (!fileId_.empty()) root.append_attribute("ID") = fileId_.c_str();
  return root;
}

void PresetsSerializer::Write() {
  if (writable_) Vyr::save_xml_file(*document_, path_);
}

void PresetsSerializer::GetPresetNames(std::vector<std::wstring>& names) {
  names = document_->ReadTextListAt<std::wstring>(kNamesPath, nullptr);
}

int PresetsSerializer::SavePreset(std::wstring name) {
  currentPreset_ = name;
  const PresetGroups::Group members = PresetGroups::Get(fileId_);
  for (Object* member : members) {
    auto* source = dynamic_cast<IDataSourceSerializable*>(member->GetSource());
    if (!source) continue;
    std::wstring text;
    source->ToText(text);
    // Made inside the loop, so a group without a serializable source adds no preset element.
    // Saving under an existing name reuses the elements and replaces their texts, while entries of
    // members that have left the group stay.
    pugi::xml_node preset = document_->FindOrCreateChild(
        Root(true), Vyr::XmlStep{"preset", {{"name", w_to_utf8(currentPreset_)}}});
    pugi::xml_node value = document_->FindOrCreateChild(
        preset, Vyr::XmlStep{"datasource", {{"name", member->DataSourceName()}}});
    document_->SetText(value, text);
  }
  Write();
  return 0;
}

int PresetsSerializer::ApplyPreset(std::wstring name) {
  currentPreset_ = name;
  const PresetGroups::Group members = PresetGroups::Get(fileId_);
  for (Object* member : members) {
    try {
      // With three members and a bad text for the second, the first keeps its new value and the
      // third is not reached.
      ApplyCurrentPresetTo(member->GetSource(), member->DataSourceName());
    } catch (const VyrPref::Detail::BadConversion&) {
      // A stored text that the source cannot take ends the preset there.
      break;
    }
  }
  return 0;
}

int PresetsSerializer::ApplyCurrentPresetTo(IDataSource* source, std::string data_source_name) {
  Vyr::XPathVariables variables;
  variables.set("preset", w_to_utf8(currentPreset_).c_str());
  variables.set("source", data_source_name.c_str());
  pugi::xml_node value = document_->FirstElementAt(kValuePath, &variables);
  auto* serializable = dynamic_cast<IDataSourceSerializable*>(source);
  // A preset saved before this source joined the group has no entry for it; the source then keeps
  // its present value.
  if (!value || !serializable) return 0;
  serializable->FromText(utf8_to_w(first_text_of(value)));
  return 0;
}

int PresetsSerializer::DeletePreset(std::wstring name) {
  Vyr::XPathVariables variables;
  variables.set("preset", w_to_utf8(name).c_str());
  document_->RemoveElementAt(kPresetPath, &variables);
  Write();
  return 0;
}

PresetsSerializer* get_presets_serializer(const std::string& preset_id) {
  // Never destroyed: presets files are written at each save and delete, never at exit.
  static auto* cache = new std::map<std::wstring, PresetsSerializer*>;
  std::wstring path;
  if (names_a_file(preset_id)) {
    path = utf8_to_w(preset_id + ".xml");
    preset_file_path(path);
    // A file the user has not made yet goes into the user's presets folder, never beside
    // whatever the working folder happens to be.
    if (path.find(L'/') == std::wstring::npos) path = user_presets_path(path);
  }
  // A reference to the map's own slot, which starts null; if the constructor throws, the slot
  // stays null and the next call tries again.
  PresetsSerializer*& serializer = (*cache)[path];
  if (!serializer) serializer = new PresetsSerializer(path, preset_id);
  return serializer;
}

}  // namespace Vantyr::Brisal::Framework
