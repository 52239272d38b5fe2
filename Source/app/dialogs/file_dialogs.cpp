/*
 * Runs the toolkit's save and open dialogs for callers that want a single path string. Each runner
 * sets types, title and starting folder, then finish shows the dialog and, once confirmed, updates
 * the folder memory and joins the path. Cancelling changes neither the outputs nor the memory.
 */
#include "app/dialogs/file_dialogs.h"

#include "app/values/byte_order.h"
#include "Framework/FileDialogs/FileOpenDialog.h"
#include "Framework/FileDialogs/FileSaveDialog.h"

using Vantyr::Brisal::Framework::CommonFileDialog;

namespace {

bool finish(CommonFileDialog& dialog, TQZStringUTF8& out_path, IFileDialogLocations& locations) {
  if (!dialog.RunDialog(nullptr)) return false;
  std::wstring folder, name;
  dialog.GetFolder(folder);
  dialog.GetFileName(name);
  // The folder memory hears of the folder before the path is handed out.
  locations.SetLocation(folder);
  // No separator is put between the two parts, so the folder text has to end with its own.
  out_path = TQZStringUTF8(folder + name);
  return true;
}

}  // namespace

bool run_file_save_dialog(TQZStringUTF8& out_path, const TQZStringUTF8& title, const TQZStringUTF8& default_name,
                          uint32_t type, IFileDialogLocations& locations) {
  Vantyr::Brisal::Framework::FileSaveDialog dialog;
  if (type != kAnyFourCC) {
    dialog.AddFileType(static_cast<int32_t>(type));
    dialog.SetSelectedType(static_cast<int32_t>(type));
  }
  dialog.SetTitle(title.GetWide());
  dialog.SetFileName(default_name.GetWide());
  dialog.SetFolder(locations.GetLocation());
  return finish(dialog, out_path, locations);
}

bool run_file_open_dialog(TQZStringUTF8& out_path, uint32_t* out_type, const TQZStringUTF8& title, int16_t count,
                          const uint32_t* types, IFileDialogLocations& locations) {
  Vantyr::Brisal::Framework::FileOpenDialog dialog;
  for (int16_t i = 0; i < count && types; ++i) dialog.AddFileType(static_cast<int32_t>(types[i]));
  // The first type given is the one preselected; a null list adds and selects nothing, whatever
  // count says.
  if (count > 0 && types) dialog.SetSelectedType(static_cast<int32_t>(types[0]));
  dialog.SetTitle(title.GetWide());
  dialog.SetFolder(locations.GetLocation());
  if (!finish(dialog, out_path, locations)) return false;
  // Read after the dialog has run, as the selection may differ from the type preselected above.
  if (out_type) *out_type = static_cast<uint32_t>(dialog.GetSelectedType());
  return true;
}
