/*
 * Keeps a combo box, a presets serializer and a group of elements in step through one text source,
 * the selection. A new selection reaches DataChanged, which rereads the stored names, publishes
 * them to the combo box and applies the chosen preset. In the other direction, a listener on each
 * group member's source saves the changed values as a modified preset and selects it. The flags
 * showingModified and applyingPreset keep these two paths from triggering each other wrongly. The
 * add and delete buttons work by changing the stored presets and then the selection.
 */
#include "Framework/Controls/PresetControl.h"

#include "app/dialogs/alerts.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/Dialog.h"
#include "Framework/ItemFactory.h"
#include "Framework/PresetsSerializer.h"
#include "Framework/StringTable.h"
#include "palettes/NativePicture.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

namespace {

constinit PresetControl* g_current_preset_control = nullptr;

constexpr float kLabelWeight = 3.0f;
constexpr float kComboWeight = 5.0f;
constexpr float kButtonWeight = 1.0f;
constexpr double kButtonFraction = 0.7;
constexpr int32_t kIconic = 1;
constexpr int32_t kPlacementSizeToFit = 2;

std::wstring preset_text(const wchar_t* key) { return StringTable::Instance()->Lookup(PresetControl::kStringCategory, key); }

// The first "{presetName}" of the text replaced by the name.
std::wstring with_preset_name(std::wstring text, const std::wstring& name) {
  // A text without the marker comes back unchanged; with it, "{presetName} copy" and "Soft" give
  // "Soft copy".
  const size_t at = text.find(PresetControl::kPresetNameMarker);
  if (at != std::wstring::npos) text.replace(at, std::char_traits<wchar_t>::length(PresetControl::kPresetNameMarker), name);
  return text;
}

}  // namespace

PresetControl* PresetControl::Current() { return g_current_preset_control; }
void PresetControl::SetCurrent(PresetControl* control) { g_current_preset_control = control; }

PresetControl::PresetControl(IFrameworkObject* parent) : Object(parent) {}

PresetControl::~PresetControl() {
  RemoveObjectListeners();
  // Another control may have become current since, and its registration must survive this one's
  // destruction.
  if (g_current_preset_control == this) g_current_preset_control = nullptr;
}

// ---- Loading ----

void PresetControl::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  if (const std::string& id = attribute_value(attributes, "ID"); !id.empty()) presetId = id;
  defaultPresetName = kDefaultPresetPath;
  // The default preset has two names: its string-table path, used with the serializer, and this
  // text, used in the list and the selection.
  defaultDisplayName = StringTable::Instance()->LookupSplit(defaultPresetName, '|');
  // Filling the pattern with an empty name leaves its fixed part, which later identifies modified
  // presets by substring search. This relies on the pattern having the name at one end.
  modifiedMarker = with_preset_name(preset_text(kModifiedKey), std::wstring());
}

void PresetControl::Bind() {
  Object::Bind();
  // The empty name matches no preset, so this loads the default one. It also fills the list source
  // before the combo box that reads it is made.
  RefreshPresetList(std::wstring());
  CreateChildControls();
  SetCurrent(this);
}

Button* PresetControl::MakeButton(IEventResponder* responder, const wchar_t* tooltip_key) {
  auto* button = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", GetParent()));
  if (!button) return nullptr;
  button->SetWeight(kButtonWeight);
  button->Configure(ObjectRect{0, 0, 1, 1}, kIconic, nullptr);
  button->clickEvent.AddResponder(responder);
  button->imageAlign = kPlacementSizeToFit;
  button->SetToolTip(preset_text(tooltip_key));
  button->drawBackground = false;
  return button;
}

void PresetControl::CreateChildControls() {
  IFrameworkObject* owner = GetParent();
  ItemFactory* factory = ItemFactory::Instance();
  label = dynamic_cast<Object*>(factory->CreateObject("label", owner));
  if (label) {
    label->SetCaption(preset_text(L"PresetsComboCaption"));
    label->SetWeight(kLabelWeight);
    label->SetTextAlignment(kAlignRight);
    label->Bind();
  }
  comboBox = dynamic_cast<ComboBox*>(factory->CreateObject("combo", owner));
  if (comboBox) {
    comboBox->SetWeight(kComboWeight);
    // The combo box finds its items through the name of presetListSource and shares this control's
    // own data source, so a choice made in it arrives at DataChanged.
    AttributeMap combo_attributes{{"items", std::string(kDataSourcePrefix) + kListSourceName},
                                  {"data-source", DataSourceName()}};
    comboBox->ReadAttributes(combo_attributes);
    comboBox->ApplyDefaultSize();
    comboBox->Bind();
  }
  addButton = MakeButton(&addResponder, L"PresetsAddTooltip");
  deleteButton = MakeButton(&deleteResponder, L"PresetsDeleteTooltip");
}

// ---- The list and the chosen preset ----

DataSource<std::wstring>* PresetControl::SelectionSource() { return dynamic_cast<DataSource<std::wstring>*>(GetSource()); }

void PresetControl::LocaliseNames() {
  StringTable* table = StringTable::Instance();
  for (std::wstring& name : presetNames) {
    const std::wstring shown = table->LookupSplit(name, '|');
    // A name with no table text, such as one the user typed, stays as it is.
    if (!shown.empty() && shown != name) name = shown;
  }
}

void PresetControl::DataChanged(IDataSource* source) {
  auto* selection = dynamic_cast<DataSource<std::wstring>*>(source);
  if (!selection) return;
  const std::wstring value = selection->GetValue();
  // Set before the refresh, which reads this flag to decide whether a stored modified preset is to
  // be deleted.
  showingModified = value.find(modifiedMarker) != std::wstring::npos;
  RefreshPresetList(value);
}

void PresetControl::RefreshPresetList(std::wstring selected) {
  const bool is_default = selected == defaultDisplayName;
  PresetsSerializer* presets = get_presets_serializer(presetId);
  presets->GetPresetNames(presetNames);
  // A modified preset outlives no change of selection (one per refresh, as it was made).
  if (!showingModified)
    for (auto it = presetNames.begin(); it != presetNames.end(); ++it)
      if (it->find(modifiedMarker) != std::wstring::npos) {
        // The name is passed by value before the entry is erased, and the loop must end afterwards
        // because erase invalidates the iterator.
        DeletePreset(*it);
        presetNames.erase(it);
        break;
      }
  // Translated only after the deletion above, which needs the name as stored; the comparison below
  // needs the name as shown.
  LocaliseNames();
  bool found = false;
  for (const std::wstring& name : presetNames)
    if (!selected.empty() && name == selected) found = true;
  presetListSource.SetValue(presetNames);
  // Applying a preset changes the group's sources. Without this flag their listeners would take
  // those changes for user edits and save a modified preset.
  applyingPreset = true;
  // An empty or unknown selection falls back to the default preset, which is addressed by its
  // stored path and not by its shown text.
  presets->ApplyPreset(found && !is_default ? selected : defaultPresetName);
  applyingPreset = false;
}

void PresetControl::SavePreset(std::wstring name) { get_presets_serializer(presetId)->SavePreset(std::move(name)); }

void PresetControl::DeletePreset(std::wstring name) { get_presets_serializer(presetId)->DeletePreset(std::move(name)); }

// ---- Watching the group ----

void PresetControl::RemoveObjectListeners() {
  for (PresetObjectsListener* listener : objectListeners) {
    // Each listener leaves its source before it is deleted, so that the source keeps no dangling
    // pointer.
    if (IDataSource* source = listener->GetSource()) source->RemoveListener(listener);
    delete listener;
  }
  objectListeners.clear();
}

void PresetControl::RebuildObjectListeners() {
  const PresetGroups::Group& group = PresetGroups::Get(presetId);
  if (!group.empty()) {
    RemoveObjectListeners();
    for (Object* member : group) {
      IDataSource* source = member->GetSource();
      // Members without a bound source have nothing to listen to and get no listener.
      if (!source) continue;
      auto* listener = new PresetObjectsListener;
      listener->SetOwner(this);
      source->AddListener(listener, false);
      objectListeners.push_back(listener);
    }
  }
  DataChanged(GetSource());
}

void PresetControl::PresetObjectsListener::DataChanged(IDataSource*) {
  if (!owner || !owner->comboBox || owner->applyingPreset) return;
  std::wstring name = owner->comboBox->GetSelectedText();
  // A modified preset is replaced under its own name. Otherwise the name is wrapped once, so
  // further edits do not wrap an already modified name again.
  if (owner->showingModified)
    owner->DeletePreset(name);
  else
    name = with_preset_name(preset_text(kModifiedKey), name);
  // Saved before it is selected, because the selection's notification rereads the stored names and
  // applies the default when this one is not among them.
  owner->SavePreset(name);
  if (DataSource<std::wstring>* selection = owner->SelectionSource()) selection->SetValue(name);
}

// ---- The buttons ----

bool PresetControl::FitChildren() {
  if (!Object::FitChildren()) return false;
  if (!comboBox) return true;
  ObjectRect combo{};
  comboBox->GetBounds(combo);
  // With a combo box 24 high, size is 16 and top lies 4 below its upper edge. With the default
  // spacing of 2, the buttons start 4 and 22 past its right edge, which leaves 2 between them.
  const auto size = static_cast<int32_t>(combo.height * kButtonFraction);
  const int32_t top = combo.y + (combo.height - size) / 2;
  struct Placed {
    Button* button;
    const wchar_t* image;
    int32_t x;
  };
  for (const Placed& placed : {Placed{addButton, kAddImage, combo.x + combo.width + 2 * buttonSpacing},
                               Placed{deleteButton, kDeleteImage, combo.x + combo.width + size + 3 * buttonSpacing}}) {
    if (!placed.button) continue;
    const std::wstring path = ui_image_path(placed.image);
    // The picture belongs to this loop and is deleted right after SetImage; an empty path passes a
    // null picture.
    NativePicture* picture = path.empty() ? nullptr : NativePicture::CreateFromPath(TQZStringUTF8(path).StrGet(), size, 1);
    placed.button->SetImage(picture);
    delete picture;
    placed.button->SetBounds(placed.x, top, size, size);
  }
  return true;
}

void PresetControl::ClickAddPresetButton::OnClick(IEventSender*, int32_t) { owner->AddPresetByDialog(); }

void PresetControl::ClickDeletePresetButton::OnClick(IEventSender*, int32_t) { owner->DeleteSelectedPreset(); }

void PresetControl::AddPresetByDialog() {
  Dialog* dialog = Dialog::Load(TQZStringUTF8(kAddDialog));
  if (!dialog) return;
  if (dialog->DoModal() != dialog->okButton) {
    delete dialog;
    return;
  }
  const std::wstring name = addPresetNameSource.GetValue();
  if (name.empty()) {
    delete dialog;
    return;
  }
  // Cleared once the name is taken over, so the next use of the dialog does not start with it,
  // even if the name proves to be in use.
  addPresetNameSource.SetValue(std::wstring());
  if (IsPresetNameFree(name)) {
    SavePreset(name);
    if (DataSource<std::wstring>* selection = SelectionSource()) selection->SetValue(name);
  } else {
    show_alert(kNameTakenAlert);
  }
  delete dialog;
}

bool PresetControl::IsPresetNameFree(std::wstring name) {
  // Overwrites the member presetNames with a fresh list, then translates it so that the typed name
  // is compared with what the user sees.
  get_presets_serializer(presetId)->GetPresetNames(presetNames);
  LocaliseNames();
  for (const std::wstring& entry : presetNames)
    if (entry == name) return false;
  return true;
}

void PresetControl::DeleteSelectedPreset() {
  if (!comboBox) return;
  const std::wstring selected = comboBox->GetSelectedText();
  // The default preset cannot be deleted, since it is the fallback for every unknown selection.
  if (selected.empty() || selected == defaultDisplayName) return;
  Dialog* dialog = Dialog::Load(TQZStringUTF8(kDeleteDialog));
  if (!dialog) return;
  if (dialog->DoModal() != dialog->okButton) {
    delete dialog;
    return;
  }
  DeletePreset(selected);
  // The preset is already gone from storage here, so the refresh that follows the selection change
  // no longer lists it.
  if (DataSource<std::wstring>* selection = SelectionSource(); selection && selection->GetValue() != defaultDisplayName)
    selection->SetValue(defaultDisplayName);
  delete dialog;
}

namespace {

ObjectCreator<PresetControl> preset_control_creator;

// Runs during static initialisation; the creator is defined above it in this file and is therefore
// constructed first.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("preset-control", &preset_control_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
