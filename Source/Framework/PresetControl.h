// The least of the "preset-control" element that the preset groups need: the program-wide
// current preset control, and its watch over the data sources of its group's members, so that it
// notices when a grouped value changes. Its presets list, buttons and attribute reader come with
// the controls.
#pragma once

#include <string>
#include <vector>

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class PresetControl : public Object {
 public:
  // Listens to one grouped element's source for its control.
  class PresetObjectsListener : public IDataListener {
   public:
    void DataChanged(IDataSource* source) override;
    virtual void SetOwner(PresetControl* owner) { owner_ = owner; }

   private:
    PresetControl* owner_ = nullptr;
  };

  explicit PresetControl(IFrameworkObject* parent) : Object(parent) {}
  // Drops its listeners and stops being the current preset control.
  ~PresetControl() override;

  // Becomes the current preset control, then binds as every element does.
  void Bind() override;
  // One listener per member of its group (the elements whose preset ID is its own) that has a
  // bound source, made afresh.
  virtual void RebuildObjectListeners();
  void WatchGroup() { RebuildObjectListeners(); }
  void RemoveObjectListeners();

  // The preset group this control keeps: its own preset ID.
  void SetPresetId(const std::string& id) { presetId_ = id; }
  const std::string& PresetId() const { return presetId_; }
  // How many grouped value changes it heard since its listeners were last rebuilt.
  int ChangesSeen() const { return changes_; }
  size_t ListenerCount() const { return listeners_.size(); }

  static PresetControl* Current();
  static void SetCurrent(PresetControl* control);

 private:
  friend class PresetObjectsListener;
  std::string presetId_;
  std::vector<PresetObjectsListener*> listeners_;
  int changes_ = 0;
};

}  // namespace Vantyr::Brisal::Framework
