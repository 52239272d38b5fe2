/*
 * Runs a named layout to a yes-or-no answer, fills markers in captions and switches a dialog's
 * choice when its list selection changes.
 */
#include "color/cm_dialog_support.h"

#include <memory>

#include "Framework/Dialog.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

bool run_cm_dialog_layout(const char* layout) {
  using Vantyr::Brisal::Framework::Dialog;
  std::unique_ptr<Dialog> dialog(Dialog::Load(TQZStringUTF8(layout)));
  if (!dialog) return false;
  // The null test below matters: with no closing button and no OK button, two null pointers would
  // compare equal and count as OK.
  Vantyr::Brisal::Framework::Button* closer = dialog->DoModal();
  return closer && closer == dialog->okButton;
}

std::wstring cm_caption(const wchar_t* category, const wchar_t* key, const char* marker,
                        const std::wstring& value) {
  TQZStringUTF8 text(StringTable::Instance()->Lookup(category, key));
  text.Replace(TQZStringUTF8(marker), TQZStringUTF8(value), 0);
  return text.GetWide();
}

void move_choice_to_picked_profile(Vantyr::Brisal::Framework::IDataSource* source,
                                   const std::wstring& initialSelection,
                                   Vantyr::Brisal::Framework::DataSource<std::wstring>& selector) {
  // A null source, or one holding another value type, gives a null cast and is ignored.
  auto* text = dynamic_cast<Vantyr::Brisal::Framework::DataSource<std::wstring>*>(source);
  if (!text || text->GetValue() == initialSelection) return;
  selector.SetValue(L"SelectedProfile");
}
