#include "Framework/Object.h"

#include <map>

#include "Framework/ConversionPolicy.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/PresetsSerializer.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr char kDataSourceAttribute[] = "data-source";
constexpr char kPresetIdAttribute[] = "presetID";

}  // namespace

Object::~Object() {
  if (!presetID_.empty()) PresetGroups::Leave(PresetGroups::Get(presetID_), this);
}

void Object::ReadAttributes(const std::map<std::string, std::string>& attributes) {
  if (auto it = attributes.find(kDataSourceAttribute); it != attributes.end())
    dataSourceName_ = it->second;
  if (auto it = attributes.find(kPresetIdAttribute); it != attributes.end()) presetID_ = it->second;
}

void Object::Bind() {
  if (dataSourceName_.empty()) return;
  IDataSource* source = DataSourceRegistry::Instance()->Find(dataSourceName_);
  SetSource(source);
  if (source) source->AddListener(this, true);
}

void Object::FinishLoad() {
  if (presetID_.empty()) return;
  PresetGroups::Join(PresetGroups::Get(presetID_), this);
  try {
    get_presets_serializer(presetID_)->ApplyCurrentPresetTo(GetSource(), dataSourceName_);
  } catch (const VyrPref::Detail::BadConversion&) {
    // A stored value of the wrong type leaves the source as it was.
  }
}

}  // namespace Vantyr::Brisal::Framework

PresetGroups::Group& PresetGroups::Get(const std::string& preset_id) {
  static auto* groups = new std::map<std::string, Group>;
  return (*groups)[preset_id];
}

void PresetGroups::Join(Group& group, Vantyr::Brisal::Framework::Object* object) {
  group.insert(object);
}

void PresetGroups::Leave(Group& group, Vantyr::Brisal::Framework::Object* object) {
  group.erase(object);
}
