// The content folders the contents manager knows today and the items that look for their files
// in them: the program's folder, its default content, and the user's folders for this version
// and the current workspace, where the user's copies of all content live.
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "app/files/file_references.h"
#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "content/strokes_file.h"
#include "content/workspace_manager.h"
#include "effects/lighting/light_library.h"
#include "kernel_paths.h"
#include "QZFile.h"
#include "tbx_file.h"

namespace {

constexpr int16_t kFileNotFound = -43;
constexpr int16_t kNoUserFolder = -120;
constexpr int16_t kResolveWhereItLies = 0;
constexpr int16_t kResolveUserCopy = 3;
constexpr int16_t kContentFileNames = 1003;
constexpr int16_t kSupportFolderItem = 2;

bool exists_as(const std::string& path, bool folder) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

BrisalContents& ContentsManager::UserPreferencesFile() {
  if (user_preferences_file_.Folder().Empty())
    user_preferences_file_.SetFolder(GetFolderPath(kDefaultContentFolder));
  return user_preferences_file_;
}

TQZStringUTF8 ContentsManager::GetFolderPath(int16_t folder) {
  if (folder < 0 || folder >= kContentFolderCount) return TQZStringUTF8();
  if (!folders_found_) FindFolders();
  // Its name comes from the program's resources, which may open after the first query.
  if (folder == kSupportContentFolder && folders_[folder].Empty()) {
    std::wstring name;
    get_indexed_wstring(name, kContentFileNames, kSupportFolderItem);
    TbxFileRef ref{};
    if (!name.empty() && MakeProgramFolderRef(TQZStringUTF8(name), &ref) == 0)
      folders_[folder] = TQZStringUTF8(with_separator(plat::path_from_ansi(ref.path)));
  }
  return folders_[folder];
}

void ContentsManager::GetFolderRef(TbxFileRef* ref, int16_t folder) {
  if (!ref || folder < 0 || folder >= kContentFolderCount) return;
  std::string native = plat::ansi_from_path(GetFolderPath(folder).Bytes());
  *ref = TbxFileRef{};
  if (native.size() < sizeof ref->path) native.copy(ref->path, native.size());
}

int16_t ContentsManager::GetFolderVolume(int16_t folder) {
  TbxFileRef ref{};
  GetFolderRef(&ref, folder);
  int16_t volume = 0;
  return ref.path[0] && fsref_get_volume(&ref, &volume) == 0 ? volume : 0;
}

uint32_t ContentsManager::GetFolderDirID(int16_t folder) {
  TbxFileRef ref{};
  GetFolderRef(&ref, folder);
  uint32_t id = 0;
  return ref.path[0] && fsref_get_node_info(&ref, &id, nullptr) == 0 ? id : 0;
}

void ContentsManager::FindFolders() {
  folders_found_ = true;
  folders_[kProgramContentFolder] = TQZStringUTF8(with_separator(program_folder().Bytes()));
  folders_[kDefaultContentFolder] =
      TQZStringUTF8(with_separator(program_folder().Bytes() + kResourcesFolder));
  folders_[kInterfaceContentFolder] =
      TQZStringUTF8(folders_[kDefaultContentFolder].Bytes() + kInterfaceFolderName + "/");
  // The shipped presets are found, never made: a program without them has no folder 6.
  TQZStringUTF8 presets;
  GetContentName(presets, kPresetsFolderKind, 0);
  const std::string shipped_presets = folders_[kDefaultContentFolder].Bytes() + presets.Bytes() + "/";
  std::error_code missing;
  if (std::filesystem::is_directory(shipped_presets, missing))
    folders_[kShippedPresetsFolder] = TQZStringUTF8(shipped_presets);
  // Finding is not making: a query (at the end of a run, say) never creates a folder.
  PrepareUserFolders(2, false);
}

int16_t ContentsManager::PrepareUserFolders(int16_t mode, bool create) {
  // The folders are known whether or not they can be made, so that a configuration folder that
  // cannot be written still names where everything would be.
  char base[1024] = {};
  TbxResult found = tbx_special_folder_path(kTbxUserDomain, kTbxPreferencesFolder, base, sizeof base);
  if (found != kTbxNoErr) return static_cast<int16_t>(found);
  const std::string version = with_separator(plat::path_from_ansi(base)) + kUserFolderName + "/" +
                              kVersionFolderName + "/";
  // The version's folder holds the workspaces and the name of the current one.
  CWorkspaceManager* workspaces = CWorkspaceManager::Instance();
  if (workspaces->WorkspacesFolder() != version) workspaces->SetWorkspacesFolder(version);
  const std::string workspace = version + workspaces->GetCurrentName().Bytes() + "/";
  if (!folders_found_) FindFolders();
  folders_[kVersionContentFolder] = TQZStringUTF8(version);
  folders_[kUserContentFolder] = TQZStringUTF8(workspace);
  if (TQZFile* user = GetUserFolderFile()) user->SetPath(TQZStringUTF8(workspace), true);
  if (create) {
    std::error_code error;
    if (mode == kRestoreDefaultsStartupMode || mode == 3)
      std::filesystem::remove_all(workspace, error);
    std::filesystem::create_directories(workspace, error);
    if (error) return kNoUserFolder;
  }
  return 0;
}

bool ContentsManager::OpenPresetsFolder() {
  TQZStringUTF8 name;
  GetContentName(name, kPresetsFolderKind, 0);
  BrisalContents folder;
  folder.SetFolder(GetFolderPath(kDefaultContentFolder));
  if (folder.Resolve(name, kResolveUserCopy, true) != 0) return false;
  const std::string shipped = GetFolderPath(kShippedPresetsFolder).Bytes();
  if (shipped.empty()) return true;
  // Each shipped preset the user lacks becomes the user's; one the user has stays as it is.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(shipped, error)) {
    if (!entry.is_regular_file(error)) continue;
    BrisalContents preset;
    preset.SetFolder(GetFolderPath(kDefaultContentFolder));
    preset.Resolve(TQZStringUTF8(name.Bytes() + "/" + entry.path().filename().string()), kResolveUserCopy, false);
  }
  return true;
}

void ContentsManager::CloseLibraries() {
  close_light_library();
  close_strokes_resource_file();
  // The settings and named presets are the workspace's own, like its libraries: the old
  // workspace's files close here and the new one's open from its folder (the presets on first
  // use; the settings when start-up had opened the old one's).
  const bool had_preferences = preferences_.GetRefNum() != -1;
  ClosePreferences();
  presets_.Close();
  PrepareUserFolders(2, true);
  if (had_preferences) OpenPreferences(false);
}

int16_t BrisalContents::Resolve(const TQZStringUTF8& name, int16_t mode, bool is_folder) {
  is_folder_ = is_folder;
  if (mode == kResolveWhereItLies) {
    location_ = folder_;
    return exists_as(folder_.Bytes() + name.Bytes(), is_folder) ? 0 : kFileNotFound;
  }
  if (mode != kResolveUserCopy) return kFileNotFound;
  TQZFile* user_folder = GetUserFolderFile();
  const std::string user_path = user_folder ? user_folder->GetFullPath().Bytes() : std::string();
  if (user_path.empty()) return kNoUserFolder;
  const TQZStringUTF8 user(with_separator(user_path));
  location_ = user;
  const std::string target = user.Bytes() + name.Bytes();
  if (exists_as(target, is_folder)) return 0;
  // The user has no copy yet: the shipped default becomes the user's (an empty folder for a
  // folder item).
  const std::string shipped = folder_.Bytes() + name.Bytes();
  if (!folder_.Empty() && exists_as(shipped, is_folder)) {
    std::error_code error;
    if (is_folder)
      std::filesystem::create_directories(target, error);
    else
      std::filesystem::copy_file(shipped, target, error);
  }
  return exists_as(target, is_folder) ? 0 : kFileNotFound;
}

TQZFile* ContentsManager::GetUserFolderFile() {
  if (!user_folder_file_) {
    if (TQZFile::Create(&user_folder_file_, 0, 0) != 0 || !user_folder_file_) {
      user_folder_file_ = nullptr;
      return nullptr;
    }
    // Finding the folders points the file at the current workspace's folder.
    if (!folders_found_)
      FindFolders();
    else if (!folders_[kUserContentFolder].Empty())
      user_folder_file_->SetPath(folders_[kUserContentFolder], true);
  }
  return user_folder_file_;
}

int16_t ContentsManager::MakeProgramFolderRef(const TQZStringUTF8& name, TbxFileRef* out) {
  const TQZStringUTF8 program = GetFolderPath(kProgramContentFolder);
  if (program.Empty() || !out) return kFileNotFound;
  const std::string native = plat::ansi_from_path(program.Bytes() + name.Bytes());
  return static_cast<int16_t>(tbx_path_to_file_ref(native.c_str(), out, nullptr));
}

int16_t BrisalContents::GetMainRefNum() const { return ContentsManager::Instance()->ApplicationResourceFile(); }

TQZFile* BrisalContents::GetUserFolderFile() const { return ContentsManager::Instance()->GetUserFolderFile(); }

int16_t BrisalContents::MakeFileRef(TbxFileRef* out, const TQZStringUTF8& name) const {
  if (!out) return static_cast<int16_t>(kTbxParamErr);
  if (location_.Empty()) return kFileNotFound;
  const std::string native = plat::ansi_from_path(location_.Bytes() + name.Bytes());
  return static_cast<int16_t>(tbx_path_to_file_ref(native.c_str(), out, nullptr));
}

void BrisalContents::SetFolderFromResource(const TQZStringUTF8& name) {
  is_folder_ = false;
  FileRef file{};
  FileRef parent{};
  if (!find_resource_file_spec(name, &file) || fsref_get_parent(&file, &parent) != kTbxNoErr) return;
  folder_ = TQZStringUTF8(with_separator(plat::path_from_ansi(parent.path)));
}
