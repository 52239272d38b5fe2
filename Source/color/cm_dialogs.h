// The colour-management dialogs of the Canvas menu and the document window's colour-management
// button: the settings, assigning a profile to the current document and converting it to a
// profile. Each is modal and changes nothing unless closed with OK.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "color/CMSManager.h"
#include "color/cm_dialog_support.h"
#include "Framework/DataSource.h"

class CMDocument;

// The list key of a document's own profile when no installed profile has its description.
constexpr const wchar_t* kAssignOwnProfileKey = L"Assign*{BAAAE542-E7F4-49b3-89EC-4CEC5D2E8357}";

struct AssignProfileDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  explicit AssignProfileDialogData(CMDocument* document);
  // Picking another profile in the list moves the choice to the list.
  void OnSelectedProfileChanged(Vantyr::Brisal::Framework::IDataSource* source);

  using SelectionBinding = CMSelectionBinding<AssignProfileDialogData>;

  Source<std::vector<std::wstring>> profileList;
  Source<std::wstring> selectedProfile;
  Source<std::wstring> useDefaultCaption;
  Source<std::wstring> selector;
  std::wstring defaultProfileName;
  CMProfileTable profiles;
  std::wstring initialSelection;
  SelectionBinding selectionBinding;
};

struct ConvertToProfileDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;
  explicit ConvertToProfileDialogData(CMDocument* document);

  Source<std::wstring> current;
  Source<std::vector<std::wstring>> profileList;
  Source<std::wstring> selectedProfile;
  Source<std::vector<std::wstring>> engines;
  Source<std::wstring> engineSelected;
  Source<short> intent;
  Source<bool> flatten;
};

void run_cm_settings_dialog();
void run_assign_profile_dialog();
void run_convert_to_profile_dialog();
