/*
 * Asks the profile questions of opening and placing, and turns the selector's text into a
 * ProfileChoice. Each run function builds a record whose sources exist while the layout runs,
 * fills in the captions, and reads the selector after OK. The two records with a profile list also
 * listen to its selection, so picking another entry moves the selector to "SelectedProfile"
 * without a further click. A dialog that is not confirmed, or a selector text that is not
 * recognised, gives Cancelled.
 */
#include "color/cm_open_dialogs.h"

#include "color/CMSManager.h"
#include "color/cm_dialog_support.h"
#include "color/cm_profile_choice.h"
#include "color/cm_settings.h"

using Vantyr::Brisal::Framework::DataSource;
using Vantyr::Brisal::Framework::IDataSource;

std::wstring stored_default_rgb_description() {
  // The empty initial value doubles as the sign that nothing is stored; the dialog records that
  // call this test for it and fall back to their list's selection.
  DataSource<std::wstring> stored("Dialog-CMSettings-DefaultRGB-Selected", std::wstring(), true);
  return stored.GetValue();
}

ProfileMismatchDialogData::ProfileMismatchDialogData()
    : docInfoCaption("Dialog-ProfileMismatch-DocInfo-Caption", std::wstring(), false),
      useEmbeddedCaption("Dialog-ProfileMismatch-UseEmbedded-Caption", std::wstring(), false),
      profileList("Dialog-CMSettings-RGBProfiles", {}, false),
      selectedProfile("Dialog-ProfileMismatch-RGBProfiles-Selected", std::wstring(), true),
      useDefaultCaption("Dialog-ProfileMismatch-UseDefault-Caption", std::wstring(), false),
      selector("Dialog-ProfileMismatch-Selector", L"DefaultProfile", false) {
  // Filling comes before the snapshot and the listener, so selection changes made while filling
  // are neither taken for the artist's pick nor missing from initialSelection.
  fill_profile_list(CMSManager::Instance()->rgbProfiles, profileList, selectedProfile);
  initialSelection = selectedProfile.GetValue();
  // The binding points back at this record, which must therefore stay at its address. It is
  // declared after selectedProfile and so is destroyed, and detached, before it.
  selectionBinding.owner = this;
  selectedProfile.AddListener(&selectionBinding, true);
}

void ProfileMismatchDialogData::OnSelectedProfileChanged(IDataSource* source) {
  move_choice_to_picked_profile(source, initialSelection, selector);
}

int run_profile_mismatch_dialog(std::wstring documentName, std::wstring embeddedProfileName,
                                std::wstring defaultProfileName, std::wstring& selectedProfile) {
  // This value survives when the layout does not load, when it is closed other than by OK, and
  // when the selector holds none of the three texts below.
  int result = Cancelled;
  // Cleared first, so the caller never sees an old name: it is filled only along with UseSelected.
  selectedProfile.clear();
  ProfileMismatchDialogData data;
  const wchar_t* category = L"CM Profile Mismatch Dialog";
  data.docInfoCaption.SetValue(cm_caption(category, L"Profile Mismatch Info1", "{fullname}", documentName));
  data.useEmbeddedCaption.SetValue(cm_caption(category, L"Use Embedded", "{profile}", embeddedProfileName));
  data.useDefaultCaption.SetValue(cm_caption(category, L"Use Default", "{profile}", defaultProfileName));
  if (run_cm_dialog_layout("CM Mismatch Profile")) {
    const std::wstring choice = data.selector.GetValue();
    if (choice == L"EmbeddedProfile") {
      result = UseEmbedded;
    } else if (choice == L"DefaultProfile") {
      result = UseDefault;
    } else if (choice == L"SelectedProfile") {
      result = UseSelected;
      selectedProfile = data.selectedProfile.GetValue();
    }
  }
  return result;
}

MissingProfileDialogData::MissingProfileDialogData()
    : docInfoCaption("Dialog-MissingProfile-DocInfo-Caption", std::wstring(), false),
      profileList("Dialog-CMSettings-RGBProfiles", {}, false),
      selectedProfile("Dialog-MissingProfile-RGBProfiles-Selected", std::wstring(), true),
      useDefaultCaption("Dialog-MissingProfile-UseDefault-Caption", std::wstring(), false),
      selector("Dialog-MissingProfile-Selector", L"DefaultProfile", false) {
  fill_profile_list(CMSManager::Instance()->rgbProfiles, profileList, selectedProfile);
  const std::wstring stored = stored_default_rgb_description();
  // The caption needs a name even when no default is stored. With nothing stored and the list on
  // "A", it offers "A" as the default.
  defaultProfileName = stored.empty() ? selectedProfile.GetValue() : stored;
  useDefaultCaption.SetValue(cm_caption(L"CM Missing Profile Dialog", L"Use Default", "{profile}", defaultProfileName));
  initialSelection = selectedProfile.GetValue();
  selectionBinding.owner = this;
  selectedProfile.AddListener(&selectionBinding, true);
}

void MissingProfileDialogData::OnSelectedProfileChanged(IDataSource* source) {
  move_choice_to_picked_profile(source, initialSelection, selector);
}

// Unlike the mismatch question, this one leaves selectedProfile as the caller passed it unless the
// answer is UseSelected, so the result has to be checked before the name is used.
int run_missing_profile_dialog(std::wstring documentName, std::wstring& selectedProfile) {
  MissingProfileDialogData data;
  data.docInfoCaption.SetValue(
      cm_caption(L"CM Missing Profile Dialog", L"Missing Profile Info1", "{fullname}", documentName));
  if (!run_cm_dialog_layout("CM Missing Profile")) return Cancelled;
  const std::wstring choice = data.selector.GetValue();
  // Only the choice is returned here; the name shown in the default caption is not handed back, so
  // the caller has to find the default profile itself.
  if (choice == L"DefaultProfile") return UseDefault;
  if (choice == L"SelectedProfile") {
    selectedProfile = data.selectedProfile.GetValue();
    return UseSelected;
  }
  if (choice == L"NoProfile") return UseNone;
  return Cancelled;
}

// There is no profile list here, hence no listener: the selector changes only through the dialog's
// own choice, and starts on the receiving document's profile.
PlaceProfileMismatchDialogData::PlaceProfileMismatchDialogData()
    : useImageCaption("Dialog-PlaceProfileMismatch-UseImage-Caption", std::wstring(), false),
      useDocumentCaption("Dialog-PlaceProfileMismatch-UseDocument-Caption", std::wstring(), false),
      selector("Dialog-PlaceProfileMismatch-Selector", L"DocumentProfile", false) {}

int run_place_profile_mismatch_dialog(std::wstring imageProfileName, std::wstring documentProfileName) {
  PlaceProfileMismatchDialogData data;
  const wchar_t* category = L"CM Place Profile Mismatch Dialog";
  data.useDocumentCaption.SetValue(cm_caption(category, L"Use Document", "{profile}", documentProfileName));
  data.useImageCaption.SetValue(cm_caption(category, L"Use Image", "{profile}", imageProfileName));
  if (!run_cm_dialog_layout("CM Place Profile Mismatch")) return Cancelled;
  const std::wstring choice = data.selector.GetValue();
  if (choice == L"DocumentProfile") return UseDocument;
  // The placed image's profile shares the UseEmbedded value with the mismatch question, while the
  // document's profile has UseDocument to itself.
  if (choice == L"ImageProfile") return UseEmbedded;
  if (choice == L"NoProfile") return UseNone;
  return Cancelled;
}
