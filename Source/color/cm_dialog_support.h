// What every colour-management dialog shares: loading its layout by name and running it while
// its record of data sources lives, and captions made from string-table texts with a
// marker filled in.
#pragma once

#include <string>

#include "Framework/DataSource.h"

// Loads the layout and runs it modally; true when its OK button closed it. A layout that does
// not load counts as cancelled, with no message.
bool run_cm_dialog_layout(const char* layout);
// The text of (category, key) with the first marker replaced by value.
std::wstring cm_caption(const wchar_t* category, const wchar_t* key, const char* marker,
                        const std::wstring& value);

// Picking another entry of a dialog's profile list than the one it opened on moves the dialog's
// choice to "SelectedProfile": an artist who picks a profile means that profile. Picking the
// opening entry again leaves the choice where it is.
void move_choice_to_picked_profile(Vantyr::Brisal::Framework::IDataSource* source,
                                   const std::wstring& initialSelection,
                                   Vantyr::Brisal::Framework::DataSource<std::wstring>& selector);

// Hears a dialog's list selection for its owner record, which reacts in OnSelectedProfileChanged.
// Destroying the binding takes it off the source.
template <typename Owner>
class CMSelectionBinding : public Vantyr::Brisal::Framework::IDataListener {
 public:
  CMSelectionBinding() = default;
  ~CMSelectionBinding() override {
    if (Vantyr::Brisal::Framework::IDataSource* source = GetSource()) source->RemoveListener(this);
  }
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override {
    if (owner) owner->OnSelectedProfileChanged(source);
  }
  Owner* owner = nullptr;
};
