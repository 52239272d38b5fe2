#include "selection/library/library_choice.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "content/library_open_dialog.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "files/file_paths.h"
#include "kernel_paths.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/library/library_records.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "tbx_file.h"
#include "TbxFileLocation.h"

using Vantyr::Brisal::Framework::DataSource;

namespace {

constexpr int16_t kResolveUserCopy = 3;

// The file at the path as the layer's volume, folder and name; false when its folder is gone.
bool location_of_path(const std::string& path, FileLocation* location) {
  return tbx_path_to_file_location(plat::ansi_from_path(path).c_str(), location, nullptr) == kTbxNoErr;
}

void remember_path(const TQZStringUTF8& path) {
  // A path the preference cannot hold whole is not kept: a cut path would name another file.
  const TQZStringUTF8 kept = path.Bytes().size() < kRememberedLibraryPathBytes ? path : TQZStringUTF8();
  if (remembered_selection_library_path().GetValue().Bytes() != kept.Bytes())
    remembered_selection_library_path().SetValue(kept);
}

}  // namespace

DataSource<TQZStringUTF8>& remembered_selection_library_path() {
  // Persistent: it lives to the end of the run, so only the registry's shutdown writes it.
  static auto* source = new DataSource<TQZStringUTF8>("Brisal/Selections/LibraryPath", TQZStringUTF8(), true);
  return *source;
}

namespace {

// The library of that name in the user's folder (the user's copy of a shipped one). A name that
// is nowhere is made there, empty, only when asked: the default library always exists for the
// user to store paths in, a library the preferences name but that is gone does not come back.
bool open_named_selection_library(const TQZStringUTF8& name, bool make_when_missing) {
  if (name.Empty()) return false;
  ContentsManager* contents = ContentsManager::Instance();
  BrisalContents& item = contents->SelectionLibrary();
  if (item.Folder().Empty()) item.SetFolder(contents->GetFolderPath(kDefaultContentFolder));
  const int16_t found = item.Resolve(name, kResolveUserCopy, false);
  if (item.Location().Empty()) return false;
  const std::string path = item.Location().Bytes() + name.Bytes();
  FileLocation location;
  if (!location_of_path(path, &location)) return false;
  if (found != 0 && !std::filesystem::exists(path)) {
    if (!make_when_missing) return false;
    create_resource_file(location.name, location.volume, location.parentId, kSelectionLibraryType,
                         kSelectionLibraryCreator, nullptr);
  }
  if (!open_selection_library(location.name, location.volume, location.parentId)) return false;
  remember_path(TQZStringUTF8());
  return true;
}

}  // namespace

bool open_default_selection_library() {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kSelectionLibraryContent, 0);
  return open_named_selection_library(name, true);
}

bool open_start_selection_library() {
  const std::string& path = remembered_selection_library_path().GetValue().Bytes();
  std::error_code error;
  FileLocation location;
  if (!path.empty() && std::filesystem::is_regular_file(path, error) && location_of_path(path, &location) &&
      open_selection_library(location.name, location.volume, location.parentId))
    return true;
  const PreferenceRecord& r = preference_record();
  const TQZStringUTF8 named(std::string(r.path_library_name, strnlen(r.path_library_name, sizeof r.path_library_name)));
  TQZStringUTF8 fallback;
  ContentsManager::GetContentName(fallback, kSelectionLibraryContent, 0);
  if (!named.Empty() && named.Bytes() != fallback.Bytes() && open_named_selection_library(named, false)) return true;
  return open_named_selection_library(fallback, true);
}

bool choose_selection_library() {
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[64] = {};
  if (!choose_library_file(kSelectionLibraryKind, &volume, &folder, name)) return false;
  if (open_selection_library(name, volume, folder)) {
    TQZStringUTF8 path;
    if (path_from_folder_and_name(path, volume, folder, name)) remember_path(path);
    refresh_selection_library_view(true);
    record_path_library_change(name);
  }
  return true;
}

void refresh_selection_library_view(bool rebuild_workspace) {
  if (rebuild_workspace) reload_workspace_element(kSelectionPortfolioKey);
  refresh_selection_list();
}
