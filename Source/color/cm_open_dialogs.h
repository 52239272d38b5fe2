// The questions asked while a document is opened or an image placed: its embedded profile
// differs from the default RGB profile, it has none, or a placed image's profile differs from
// the receiving document's. Each answers a ProfileChoice; with UseSelected the description
// picked in the list is handed back.
#pragma once

#include <string>
#include <vector>

#include "color/cm_dialog_support.h"
#include "Framework/DataSource.h"

struct ProfileMismatchDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  ProfileMismatchDialogData();
  // Picking another profile in the list moves the choice to the list.
  void OnSelectedProfileChanged(Vantyr::Brisal::Framework::IDataSource* source);

  using SelectionBinding = CMSelectionBinding<ProfileMismatchDialogData>;

  Source<std::wstring> docInfoCaption;
  Source<std::wstring> useEmbeddedCaption;
  Source<std::vector<std::wstring>> profileList;
  Source<std::wstring> selectedProfile;
  Source<std::wstring> useDefaultCaption;
  Source<std::wstring> selector;
  std::wstring initialSelection;
  SelectionBinding selectionBinding;
};

struct MissingProfileDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  MissingProfileDialogData();
  // Picking another profile in the list moves the choice to the list.
  void OnSelectedProfileChanged(Vantyr::Brisal::Framework::IDataSource* source);

  using SelectionBinding = CMSelectionBinding<MissingProfileDialogData>;

  Source<std::wstring> docInfoCaption;
  Source<std::vector<std::wstring>> profileList;
  Source<std::wstring> selectedProfile;
  Source<std::wstring> useDefaultCaption;
  Source<std::wstring> selector;
  std::wstring defaultProfileName;
  std::wstring initialSelection;
  SelectionBinding selectionBinding;
};

struct PlaceProfileMismatchDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  PlaceProfileMismatchDialogData();

  Source<std::wstring> useImageCaption;
  Source<std::wstring> useDocumentCaption;
  Source<std::wstring> selector;
};

int run_profile_mismatch_dialog(std::wstring documentName, std::wstring embeddedProfileName,
                                std::wstring defaultProfileName, std::wstring& selectedProfile);
int run_missing_profile_dialog(std::wstring documentName, std::wstring& selectedProfile);
int run_place_profile_mismatch_dialog(std::wstring imageProfileName, std::wstring documentProfileName);

// The stored default RGB description (empty when none is stored), read through a source of
// that name made for the moment.
std::wstring stored_default_rgb_description();
