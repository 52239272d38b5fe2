#include "color/cm_dialog_support.h"

#include <memory>

#include "Framework/Dialog.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"

bool run_cm_dialog_layout(const char* layout) {
  using Vantyr::Brisal::Framework::Dialog;
  std::unique_ptr<Dialog> dialog(Dialog::Load(TQZStringUTF8(layout)));
  if (!dialog) return false;
  Vantyr::Brisal::Framework::Button* closer = dialog->DoModal();
  return closer && closer == dialog->okButton;
}

std::wstring cm_caption(const wchar_t* category, const wchar_t* key, const char* marker,
                        const std::wstring& value) {
  TQZStringUTF8 text(StringTable::Instance()->Lookup(category, key));
  text.Replace(TQZStringUTF8(marker), TQZStringUTF8(value), 0);
  return text.GetWide();
}
