// Both file dialogs on the classic open and save dialogs: no hook and no template.
#include "Framework/FileDialogs/FileOpenDialog.h"
#include "Framework/FileDialogs/FileSaveDialog.h"

namespace Vantyr::Brisal::Framework {

bool FileOpenDialog::ShowClassicDialog(OPENFILENAMEW& record) {
  record.Flags = kClassicFlags;
  return GetOpenFileNameW(&record) != 0;
}

bool FileSaveDialog::ShowClassicDialog(OPENFILENAMEW& record) {
  record.Flags = kClassicFlags;
  return GetSaveFileNameW(&record) != 0;
}

}  // namespace Vantyr::Brisal::Framework
