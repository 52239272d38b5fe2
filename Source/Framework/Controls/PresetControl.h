// The "preset-control" element: named sets of the values of a preset group (the elements whose
// "presetID" is the control's "ID"), kept in that ID's presets file. It shows a caption, a combo
// box of the presets and an add and a delete button, all ordinary elements made beside it under
// its parent. Choosing a preset loads its values into the group; changing a grouped value
// afterwards saves and selects a modified preset named after the chosen one, so the combo box
// always names where the current values came from. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "Framework/Controls/Button.h"
#include "Framework/Controls/ComboBox.h"
#include "Framework/DataSource.h"
#include "Framework/Events.h"
#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

class PresetControl : public Object {
 public:
  static constexpr char kListSourceName[] = "PresetList-Combobox-Content";
  static constexpr char kAddNameSourceName[] = "Add-Preset-Name";
  static constexpr wchar_t kStringCategory[] = L"PresetControlStrings";
  static constexpr wchar_t kDefaultPresetPath[] = L"PresetControlStrings|PresetsDefaultName";
  static constexpr wchar_t kModifiedKey[] = L"PresetsModifiedString";
  static constexpr wchar_t kPresetNameMarker[] = L"{presetName}";
  static constexpr wchar_t kAddImage[] = L"Presets/add.png";
  static constexpr wchar_t kDeleteImage[] = L"Presets/minus.png";
  static constexpr char kAddDialog[] = "Add Preset";
  static constexpr char kDeleteDialog[] = "Delete Preset";
  static constexpr int16_t kNameTakenAlert = 604;

  // Listens to one grouped element's source for its control.
  class PresetObjectsListener : public IDataListener {
   public:
    void DataChanged(IDataSource* source) override;
    virtual void SetOwner(PresetControl* new_owner) { owner = new_owner; }
    PresetControl* owner = nullptr;
  };

  class ClickAddPresetButton : public EventResponder {
   public:
    explicit ClickAddPresetButton(PresetControl* owner) : owner(owner) {}
    void OnClick(IEventSender* sender, int32_t data) override;
    PresetControl* owner;
  };

  class ClickDeletePresetButton : public EventResponder {
   public:
    explicit ClickDeletePresetButton(PresetControl* owner) : owner(owner) {}
    void OnClick(IEventSender* sender, int32_t data) override;
    PresetControl* owner;
  };

  explicit PresetControl(IFrameworkObject* parent);
  // Drops its listeners and stops being the current preset control.
  ~PresetControl() override;

  void ReadAttributes(AttributeMap& attributes) override;
  // Binds, reads the list and loads the default preset, makes the four elements and becomes the
  // current preset control.
  void Bind() override;
  // The flow's arrangement, then the two buttons sized and placed beside the combo box.
  bool FitChildren() override;
  // The selection changed: the list is read again and the chosen preset loaded.
  void DataChanged(IDataSource* source) override;
  // Never measured as content of its own: its caption is the label's.
  bool HasContent() override { return false; }

  // One listener per member of its group that has a bound source, made afresh; then the
  // selected preset is applied to the whole group again.
  virtual void RebuildObjectListeners();
  void RemoveObjectListeners();
  void RefreshPresetList(std::wstring selected);
  void SavePreset(std::wstring name);
  void DeletePreset(std::wstring name);
  void CreateChildControls();
  void AddPresetByDialog();
  // No stored preset shows that name (stored string-table paths compared by their texts).
  bool IsPresetNameFree(std::wstring name);
  void DeleteSelectedPreset();

  // The selection source, when it is a text source.
  DataSource<std::wstring>* SelectionSource();

  static PresetControl* Current();
  static void SetCurrent(PresetControl* control);

  std::string presetId;
  Object* label = nullptr;
  ComboBox* comboBox = nullptr;
  Button* addButton = nullptr;
  Button* deleteButton = nullptr;
  int32_t buttonSpacing = 2;
  bool showingModified = false;
  bool applyingPreset = false;
  std::vector<std::wstring> presetNames;
  DataSource<std::vector<std::wstring>> presetListSource{kListSourceName, {}, false};
  DataSource<std::wstring> addPresetNameSource{kAddNameSourceName, std::wstring(), false};
  std::wstring defaultDisplayName;
  std::wstring defaultPresetName;
  std::wstring modifiedMarker;
  std::vector<PresetObjectsListener*> objectListeners;
  ClickAddPresetButton addResponder{this};
  ClickDeletePresetButton deleteResponder{this};

 private:
  // The names with every stored string-table path replaced by its text.
  void LocaliseNames();
  Button* MakeButton(IEventResponder* responder, const wchar_t* tooltip_key);
};

}  // namespace Vantyr::Brisal::Framework
