#include "app/dialogs/file_dialogs.h"

#include <algorithm>

#include "app/files/folder_refs.h"
#include "app/files/FolderRef.h"
#include "app/values/byte_order.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_stdfile.h"
#include "TbxFileLocation.h"
#include "TbxFileReply.h"
#include "TbxGlobalsTable.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr int16_t kDialogH = 100;
constexpr int16_t kDialogV = 80;

// Our system's file dialogs are the layer's standard ones: they open in the dialogs' current
// folder, which the dialog's folder becomes first.
void open_in_folder(const std::wstring& folder) {
  if (folder.empty()) return;
  unsigned char path[256];
  TQZStringUTF8(folder).ToPPtr(path);
  FolderRef ref;
  if (folder_ref_from_path(&ref, path) != 0) return;
  TbxGlobalsTable* globals = tbx_program_globals();
  if (!globals || !globals->dialogFolderVolume || !globals->dialogFolderId) return;
  *globals->dialogFolderVolume = ref.volume;
  *globals->dialogFolderId = ref.folderId;
}

// The reply's full path, or empty when the layer cannot name its folder.
std::string reply_path(const TbxFileReply& reply) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (tbx_get_open_file_location(reply.workingFolder, &volume, &folder_id) != 0) return {};
  char folder[1024] = {};
  if (tbx_folder_path(folder_id, volume, folder, sizeof folder) != 0) return {};
  std::string path = folder;
  if (path.empty() || path.back() != TQZFile::fgSeparator) path += TQZFile::fgSeparator;
  return path + std::string(reinterpret_cast<const char*>(reply.name + 1), reply.name[0]);
}

}  // namespace

bool CommonFileDialog::Show(HWND owner) {
  auto found = std::find(file_types.begin(), file_types.end(), selected_type);
  int type_index = found == file_types.end() ? 1 : static_cast<int>(found - file_types.begin()) + 1;
  return ShowItemDialog(owner, type_index);
}

void CommonFileDialog::TakeChosenPath(const std::string& path, uint32_t type) {
  size_t cut = path.rfind(TQZFile::fgSeparator);
  std::string folder_part = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  folder = TQZStringUTF8(folder_part).GetWide();
  file_name = TQZStringUTF8(path.substr(folder_part.size())).GetWide();
  if (type != 0) selected_type = type;
}

bool FileOpenDialog::ShowLegacyDialog(HWND owner, int type_index) { return ShowItemDialog(owner, type_index); }

bool FileOpenDialog::ShowItemDialog(HWND, int) {
  open_in_folder(folder);
  unsigned char prompt[256];
  TQZStringUTF8(title).ToPPtr(prompt);
  TbxFileReply reply;
  tbx_choose_file(kDialogH, kDialogV, prompt, nullptr, static_cast<int16_t>(file_types.size()),
                  file_types.empty() ? nullptr : file_types.data(), nullptr, &reply);
  if (!reply.good) return false;
  std::string path = reply_path(reply);
  if (path.empty()) return false;
  TakeChosenPath(path, reply.type);
  return true;
}

bool FileSaveDialog::ShowLegacyDialog(HWND owner, int type_index) { return ShowItemDialog(owner, type_index); }

bool FileSaveDialog::ShowItemDialog(HWND, int type_index) {
  open_in_folder(folder);
  if (!file_types.empty()) tbx_set_save_file_types(1, &file_types[static_cast<size_t>(type_index - 1)]);
  unsigned char prompt[256];
  unsigned char name[256];
  TQZStringUTF8(title).ToPPtr(prompt);
  TQZStringUTF8(file_name).ToPPtr(name);
  TbxFileReply reply;
  tbx_choose_save_file(kDialogH, kDialogV, prompt, name, nullptr, &reply);
  if (!reply.good) return false;
  std::string path = reply_path(reply);
  if (path.empty()) return false;
  TakeChosenPath(path, file_types.empty() ? 0 : file_types[static_cast<size_t>(type_index - 1)]);
  return true;
}

}  // namespace Vantyr::Brisal::Framework

using Vantyr::Brisal::Framework::CommonFileDialog;

namespace {

bool finish(CommonFileDialog& dialog, TQZStringUTF8& out_path, IFileDialogLocations& locations) {
  if (!dialog.Show(nullptr)) return false;
  // The folder memory hears of the folder before the path is handed out.
  locations.RememberFolder(dialog.folder);
  out_path = TQZStringUTF8(dialog.folder + dialog.file_name);
  return true;
}

}  // namespace

bool run_file_save_dialog(TQZStringUTF8& out_path, const TQZStringUTF8& title, const TQZStringUTF8& default_name,
                          uint32_t type, IFileDialogLocations& locations) {
  Vantyr::Brisal::Framework::FileSaveDialog dialog;
  if (type != kAnyFourCC) {
    dialog.file_types.push_back(type);
    dialog.selected_type = type;
  }
  dialog.title = title.GetWide();
  dialog.file_name = default_name.GetWide();
  locations.GetFolder(dialog.folder);
  return finish(dialog, out_path, locations);
}

bool run_file_open_dialog(TQZStringUTF8& out_path, uint32_t* out_type, const TQZStringUTF8& title, int16_t count,
                          const uint32_t* types, IFileDialogLocations& locations) {
  Vantyr::Brisal::Framework::FileOpenDialog dialog;
  for (int16_t i = 0; i < count && types; ++i) dialog.file_types.push_back(types[i]);
  if (!dialog.file_types.empty()) dialog.selected_type = dialog.file_types.front();
  dialog.title = title.GetWide();
  locations.GetFolder(dialog.folder);
  if (!finish(dialog, out_path, locations)) return false;
  if (out_type) *out_type = dialog.selected_type;
  return true;
}
