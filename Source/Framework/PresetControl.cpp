/*
 * Counts value changes in a preset group by hanging one owned listener on each member's source;
 * RebuildObjectListeners must run again to pick up members or sources that came later.
 */
#include "Framework/PresetControl.h"

namespace Vantyr::Brisal::Framework {

namespace {

constinit PresetControl* g_current_preset_control = nullptr;

}  // namespace

PresetControl* PresetControl::Current() { return g_current_preset_control; }
void PresetControl::SetCurrent(PresetControl* control) { g_current_preset_control = control; }

PresetControl::~PresetControl() {
  RemoveObjectListeners();
  // Another control may have become current since, and that one must stay.
  if (g_current_preset_control == this) g_current_preset_control = nullptr;
}

void PresetControl::Bind() {
  SetCurrent(this);
  Object::Bind();
}

void PresetControl::RemoveObjectListeners() {
  for (PresetObjectsListener* listener : listeners_) delete listener;
  listeners_.clear();
}

void PresetControl::RebuildObjectListeners() {
  RemoveObjectListeners();
  changes_ = 0;
  // An ID set through SetPresetId wins over the element's own presetID.
  const std::string& id = presetId_.empty() ? presetID : presetId_;
  for (Object* member : PresetGroups::Get(id)) {
    IDataSource* source = member->GetSource();
    if (!source) continue;
    auto* listener = new PresetObjectsListener;
    listener->SetOwner(this);
    // Asks for no immediate notification, so attaching does not itself count as a change.
    source->AddListener(listener, false);
    listeners_.push_back(listener);
  }
}

void PresetControl::PresetObjectsListener::DataChanged(IDataSource*) {
  if (owner_) ++owner_->changes_;
}

}  // namespace Vantyr::Brisal::Framework
