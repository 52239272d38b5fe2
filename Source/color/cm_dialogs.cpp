/*
 * Runs three modal dialogs on one pattern: a record fills its named data sources, the layout works
 * on them, and after OK the record is read back and applied. Assigning and converting act on
 * current_canvas and do nothing unless it has a colour_document. Their profile choices come back
 * as descriptions and are mapped to keys of a profile table before use. The settings path instead
 * compares values from before and after the dialog to decide whether a refresh is needed.
 */
#include "color/cm_dialogs.h"

#include "color/CMDocument.h"
#include "color/cm_dialog_support.h"
#include "color/cm_open_dialogs.h"
#include "color/cm_settings.h"
#include "color/ICMProfile.h"
#include "color/Win_CMProfile.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "Framework/StringTable.h"

void run_cm_settings_dialog() {
  CMSettingsDialogData data;
  // Only what changes the documents' transforms refreshes them.
  const std::wstring engine = data.engineSelected.GetValue();
  const short intent = data.intent.GetValue();
  const std::wstring rgb = data.defaultRgbSelected.GetValue();
  if (!run_cm_dialog_layout("CM Settings Dialog")) return;
  // The comparison is by value, so a setting changed and put back before OK causes no refresh.
  if (engine != data.engineSelected.GetValue() || intent != data.intent.GetValue() ||
      rgb != data.defaultRgbSelected.GetValue())
    apply_cm_settings();
}

AssignProfileDialogData::AssignProfileDialogData(CMDocument* document)
    : profileList("Dialog-CMSettings-RGBProfiles", {}, false),
      selectedProfile("Dialog-AssignProfile-RGBProfiles-Selected", std::wstring(), true),
      useDefaultCaption("Dialog-AssignProfile-UseDefault-Caption", std::wstring(), false),
      selector("Dialog-AssignProfile-Selector", L"DefaultProfile", false),
      profiles(CMSManager::Instance()->rgbProfiles) {
  const ICMProfile* own = document ? document->GetProfile() : nullptr;
  const std::wstring own_name = own ? own->description : std::wstring();
  // The extra entry goes into the record's own table, and before the list is filled, so that a
  // document profile that is not installed can still be picked.
  if (profile_key_for_description(profiles, own_name).empty()) profiles[kAssignOwnProfileKey] = own_name;
  fill_profile_list(profiles, profileList, selectedProfile);
  const std::wstring stored = stored_default_rgb_description();
  // With no stored default, the list's current selection stands in: if the list is on "A", the
  // caption names "A" and the default choice assigns "A".
  defaultProfileName = stored.empty() ? selectedProfile.GetValue() : stored;
  useDefaultCaption.SetValue(cm_caption(L"CM Assign Dialog", L"Use Default", "{profile}", defaultProfileName));
  selector.SetValue(document && document->HasNoProfile() ? L"NoProfile" : L"DefaultProfile");
  // Taken after the list is filled, so that it is the entry the dialog opens on;
  // move_choice_to_picked_profile compares later selections with it.
  initialSelection = selectedProfile.GetValue();
  // The owner is set before the listener is added, because DataChanged drops a notification that
  // finds no owner. The binding keeps this record's address, so the record must not be copied or
  // moved. As the last member it is destroyed first, while selectedProfile still exists to be
  // detached from.
  selectionBinding.owner = this;
  selectedProfile.AddListener(&selectionBinding, true);
}

void AssignProfileDialogData::OnSelectedProfileChanged(Vantyr::Brisal::Framework::IDataSource* source) {
  move_choice_to_picked_profile(source, initialSelection, selector);
}

void run_assign_profile_dialog() {
  canvas* c = current_canvas;
  if (!c || !c->colour_document) return;
  CMDocument* document = c->colour_document;
  AssignProfileDialogData data(document);
  if (!run_cm_dialog_layout("CM Assign Profile")) return;
  const std::wstring choice = data.selector.GetValue();
  if (choice == L"NoProfile") {
    document->SetNoProfile(true);
  } else {
    const std::wstring name = choice == L"SelectedProfile" ? data.selectedProfile.GetValue() : data.defaultProfileName;
    const std::wstring key = name.empty() ? std::wstring() : profile_key_for_description(data.profiles, name);
    if (!key.empty()) {
      document->SetNoProfile(false);
      // The reserved key is not a file path. Picking that entry keeps the profile the document
      // already has and only clears its no-profile state and turns colour management on.
      if (key != kAssignOwnProfileKey) document->AssignProfileFile(key);
      document->SetColorManaged(true);
    }
  }
  set_document_changed(c->document_changed, true);
  c->refresh_after_profile_change();
}

ConvertToProfileDialogData::ConvertToProfileDialogData(CMDocument* document)
    : current("Dialog-CMConvertToProfile-Current", std::wstring(), false),
      profileList("Dialog-CMSettings-RGBProfiles", {}, false),
      selectedProfile("Dialog-CMConvertToProfile-RGBProfiles-Selected", std::wstring(), true),
      engines("Dialog-CMConvertToProfile-Engine", {}, false),
      engineSelected("Dialog-CMConvertToProfile-Engine-Selected", std::wstring(), true),
      intent("Dialog-CMConvertToProfile-Intent", 0, true),
      flatten("Dialog-CMConvertToProfile-Flatten", true, true) {
  const ICMProfile* own = document ? document->GetProfile() : nullptr;
  std::wstring name = own ? own->description : std::wstring();
  // A document without a profile and one whose profile has an empty description both show this
  // text.
  if (name.empty()) name = StringTable::Instance()->Lookup(L"CM Convert Dialog", L"Unknown Profile");
  current.SetValue(name);
  CMSManager* manager = CMSManager::Instance();
  // Nothing is relabelled here, so the manager's table is used directly, and the chosen
  // description can be looked up in that same table after OK.
  fill_profile_list(manager->rgbProfiles, profileList, selectedProfile);
  fill_cm_engine_list(manager->engines, engines, engineSelected);
}

void run_convert_to_profile_dialog() {
  canvas* c = current_canvas;
  if (!c || !c->colour_document) return;
  ConvertToProfileDialogData data(c->colour_document);
  if (!run_cm_dialog_layout("CM Convert To Profile")) return;
  const std::wstring path =
      profile_key_for_description(CMSManager::Instance()->rgbProfiles, data.selectedProfile.GetValue());
  // Tested before the target is created, so this exit has nothing to release.
  if (path.empty()) return;
  ICMProfile* target = Win_CMProfile::Create();
  if (!target) return;
  target->Open(path);
  c->convert_to_profile(target, cm_engine_id_by_name(data.engineSelected.GetValue()),
                        icm_intent_from_setting(data.intent.GetValue()), data.flatten.GetValue() ? 1 : 0);
  // The target is needed only for the conversion; this function gives up its reference once that
  // call has returned.
  target->Release();
  set_document_changed(c->document_changed, true);
  c->refresh_after_profile_change();
}
