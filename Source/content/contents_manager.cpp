/*
 * Creates and deletes the one contents manager, opens and closes the resource files it holds, and
 * derives content names and file paths from its tables. Startup makes the user's folders before it
 * opens the preference file, because that file's path comes from the folder table. The preset file
 * and the pattern and nozzle folders wait for their first request. A reference number of -1 marks
 * an item as closed, which is what closing and reopening go by, and a non-empty private_copy_
 * marks a run whose settings are not kept.
 */
#include "content/contents_manager.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "app/files/resource_files.h"
#include "app/text/string_lists.h"
#include "content/item_library_file.h"
#include "content/library_folders.h"
#include "content/preference_file.h"
#include "content/workspace_manager.h"
#include "kernel_paths.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kPreferenceFileSetAsideMessage = 13;
constexpr int16_t kSettingsNotKeptMessage = 14;

// Where the default name of a content kind comes from: an item of a string list (the second
// item for form 1, 0 when it is the first's), or a fixed name.
struct ContentNameRow {
  int16_t kind;
  int16_t list;
  int16_t item;
  int16_t form1_item;
  const char* fixed;
};

// Kind 3 gives item 6 of list 3, or item 5 for form 1; kind 1 has no second name, so both forms
// give item 7. Kinds 5 and 11 have no row and therefore no name.
constexpr ContentNameRow kContentNames[] = {
    {1, 3, 7, 0, nullptr},      {2, 3, 11, 0, nullptr},     {3, 3, 6, 5, nullptr},
    {4, 1003, 3, 0, nullptr},   {6, 1003, 4, 0, nullptr},   {7, 3, 4, 3, nullptr},
    {8, 3, 41, 41, nullptr},    {9, 3, 27, 26, nullptr},    {10, 3, 10, 9, nullptr},
    {12, 3, 39, 39, nullptr},   {13, 1003, 5, 0, nullptr},  {14, 3, 29, 28, nullptr},
    {15, 3, 75, 0, nullptr},    {16, 3, 1, 0, nullptr},     {17, 3, 77, 76, nullptr},
    {18, 3, 78, 0, nullptr},    {19, 1003, 1, 0, nullptr},  {20, 1003, 7, 0, nullptr},
    {21, 9880, 5, 0, nullptr},  {22, 0, 0, 0, "Workspace.xml"},
    {23, 0, 0, 0, "UserPrefs.xml"},          {24, 0, 0, 0, "Auto Painting Styles"},
    {25, 0, 0, 0, "Smart Stroke Styles"},    {26, 0, 0, 0, "Custom AP Style.xml"},
    {27, 0, 0, 0, "Presets"},
};

// Handed out by reference so that Instance can fill the pointer and delete_contents_manager can
// clear it. Reading it directly asks for the manager without creating one.
ContentsManager*& instance() {
  static ContentsManager* manager = nullptr;
  return manager;
}

// Writes a length byte and then the text without a terminator: "Presets" becomes 7 and seven
// bytes. Longer text is cut at 255 bytes, the most the length byte can count, so out needs up to
// 256 bytes.
void to_pstring(const char* text, unsigned char* out) {
  int n = 0;
  while (text[n] && n < 255) {
    out[n + 1] = static_cast<unsigned char>(text[n]);
    ++n;
  }
  out[0] = static_cast<unsigned char>(n);
}

}  // namespace

// Resetting the number makes a second Close do nothing. The volume and folder identifier keep
// their old values, so only the reference number tells whether the file is open.
void BrisalContents::Close() {
  if (ref_num_ == -1) return;
  tbx_close_resource_file(ref_num_);
  ref_num_ = -1;
}

ContentsManager* ContentsManager::Instance() {
  if (!instance()) instance() = new ContentsManager();
  return instance();
}

ContentsManager::~ContentsManager() {
  preferences_.Close();
  presets_.Close();
  selection_library_.Close();
  // Setting no library closes the one still held.
  image_portfolio_.SetLibrary(nullptr);
  delete pattern_folder_;
  delete nozzle_folder_;
  if (user_folder_file_) user_folder_file_->Dispose();
  // The run's own copy of a preference file that could not be written goes with the run.
  if (!private_copy_.empty()) std::remove(private_copy_.c_str());
}

namespace {

const ContentNameRow* content_name_row(int16_t kind) {
  for (const ContentNameRow& row : kContentNames)
    if (row.kind == kind) return &row;
  return nullptr;
}

int16_t content_name_item(const ContentNameRow& row, int16_t form) {
  return form == 1 && row.form1_item ? row.form1_item : row.item;
}

}  // namespace

// The caller's buffer keeps its old content for an unknown kind, so it must hold something valid
// beforehand.
void ContentsManager::GetContentName(unsigned char* out, int16_t kind, int16_t form) {
  const ContentNameRow* row = content_name_row(kind);
  if (!row) return;
  if (row->fixed) to_pstring(row->fixed, out);
  else get_indexed_pstring(out, row->list, content_name_item(*row, form));
}

void ContentsManager::GetContentName(TQZStringUTF8& name, int16_t kind, int16_t form) {
  const ContentNameRow* row = content_name_row(kind);
  if (!row) return;
  if (row->fixed) {
    name = TQZStringUTF8(row->fixed);
    return;
  }
  std::wstring text;
  get_indexed_wstring(text, row->list, content_name_item(*row, form));
  name = TQZStringUTF8(text);
}

int16_t ContentsManager::Startup(int16_t application_resource_file, int16_t startup_mode) {
  application_resource_file_ = application_resource_file;
  startup_mode_ = startup_mode;
  // The user's folders are made now; without them the data files are looked for and made where
  // they will be once the folders exist.
  PrepareUserFolders(startup_mode, true);
  // A repeated start keeps the preference file already open, though the folders have been prepared
  // again by then.
  if (preferences_.GetRefNum() != -1) return 0;
  return OpenPreferences(startup_mode == kRestoreDefaultsStartupMode);
}

// Needs the user's folders found beforehand, as both the file's path and the workspace list depend
// on them.
int16_t ContentsManager::OpenPreferences(bool restore_defaults) {
  const std::string path = preference_file_path();
  if (path.empty()) return kTbxFileNotFoundErr;  // no configuration folder at all
  // The user's folders, made just before, told the workspace manager where the workspaces are.
  hand_out_shared_preference_file(shared_preference_file_path(), GetFolderPath(kVersionContentFolder).Bytes(),
                                  CWorkspaceManager::Instance()->ListWorkspaces());
  int16_t previous = tbx_selected_resource_file();
  PreferenceFileOpening opened = open_preference_file(path, legacy_preference_file_path(), restore_defaults);
  // Put back before the result is looked at, so a failed opening leaves the caller's current
  // resource file in place too.
  if (previous != -1) tbx_select_resource_file(previous);
  // A missing file with a result of 0 still has to be reported as an error, since 0 would tell the
  // caller that the preferences are open.
  if (opened.ref == -1) return static_cast<int16_t>(opened.result != 0 ? opened.result : kTbxResFileNotFoundErr);
  preferences_.Opened(opened.ref, opened.volume, opened.folder_id);
  private_copy_ = opened.private_copy;
  // Told once, and on standard error too: a start without a screen has no other way to say it.
  if (!opened.set_aside.empty())
    notice_alert(filled_message(kStartupMessageList, kPreferenceFileSetAsideMessage,
                                plat::display_text_from_path(plat::ansi_from_path(opened.set_aside)).c_str()));
  if (!opened.private_copy.empty())
    notice_alert(filled_message(kStartupMessageList, kSettingsNotKeptMessage,
                                plat::display_text_from_path(plat::ansi_from_path(opened.not_kept)).c_str()));
  return 0;
}

// The file is closed before its private copy is removed. Clearing the path makes SettingsKept true
// again for the next workspace's file and keeps the destructor from removing the same path twice.
void ContentsManager::ClosePreferences() {
  preferences_.Close();
  if (!private_copy_.empty()) std::remove(private_copy_.c_str());
  private_copy_.clear();
}

bool ContentsManager::SettingsKept() const { return private_copy_.empty(); }

std::string preference_file_path() {
  const std::string folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  // An empty folder stays an empty path; adding the name would give a relative path into whatever
  // the working directory is.
  return folder.empty() ? folder : folder + kPreferenceFileName;
}

std::string shared_preference_file_path() {
  const std::string folder = ContentsManager::Instance()->GetFolderPath(kVersionContentFolder).Bytes();
  return folder.empty() ? folder : folder + kPreferenceFileName;
}

// Asks the system for the folder directly, so unlike the two paths above it does not need the
// manager.
std::string legacy_preference_file_path() {
  char base[1024] = {};
  if (tbx_special_folder_path(kTbxUserDomain, kTbxPreferencesFolder, base, sizeof base) != kTbxNoErr)
    return {};
  return plat::path_from_ansi(base) + "/" + kPreferenceFileName;
}

// Goes through instance() so that asking early, or after the manager was deleted, answers -1 and
// does not create a new one.
int16_t preference_resource_file() {
  ContentsManager* manager = instance();
  return manager ? manager->Preferences().GetRefNum() : -1;
}

// Opens at most once per workspace: CloseLibraries resets the number, and the next call opens the
// file in the new workspace's folder. After a failure the number stays -1 and the next call tries
// again.
BrisalContents& ContentsManager::Presets() {
  if (presets_.GetRefNum() != -1 || GetFolderPath(kUserContentFolder).Empty()) return presets_;
  TbxFileRef folder{};
  GetFolderRef(&folder, kUserContentFolder);
  const TQZStringUTF8 name(kPresetFileName);
  const int16_t saved = tbx_selected_resource_file();
  int16_t ref = open_resource_file_in_folder(&folder, name, 3);
  // The creation's result is not looked at, because the second opening shows whether there is a
  // file now.
  if (ref == -1) {
    create_resource_file_in_folder(&folder, name, kPresetFileType, kContentsCreator);
    ref = open_resource_file_in_folder(&folder, name, 3);
  }
  if (saved != -1) tbx_select_resource_file(saved);
  if (ref != -1) presets_.Opened(ref, GetFolderVolume(kUserContentFolder), GetFolderDirID(kUserContentFolder));
  return presets_;
}

int16_t preset_resource_file() { return ContentsManager::Instance()->Presets().GetRefNum(); }

std::string path_in_contents_folder(const std::string& name) {
  TQZFile* user = ContentsManager::Instance()->GetUserFolderFile();
  // Without a user's folder the bare name comes back, which is then relative to the working
  // directory.
  if (!user || user->GetFullPath().Empty()) return name;
  return user->GetFullPath().Bytes() + TQZFile::fgSeparator + name;
}

ItemLibraryFile* PortfolioDataFile::SetLibrary(ItemLibraryFile* file) {
  ItemLibraryFile* previous = library_;
  // Setting the library already held must not close it, as it stays in use.
  if (file != previous) close_item_library(previous);
  library_ = file;
  return previous;
}

PortfolioFolder& ContentsManager::PatternLibraryFolder() {
  if (!pattern_folder_) pattern_folder_ = new PortfolioFolder(kPatternLibrarySignature);
  // Checked on each call, not just at creation, so a folder path that was empty the first time is
  // filled in later.
  if (pattern_folder_->Folder().Empty()) pattern_folder_->SetFolder(GetFolderPath(kDefaultContentFolder));
  return *pattern_folder_;
}

PortfolioFolder& ContentsManager::NozzleLibraryFolder() {
  if (!nozzle_folder_) nozzle_folder_ = new PortfolioFolder(kNozzleLibrarySignature);
  if (nozzle_folder_->Folder().Empty()) nozzle_folder_->SetFolder(GetFolderPath(kDefaultContentFolder));
  return *nozzle_folder_;
}

// The pointer is cleared only after the destructor has run, so Instance calls made during it still
// reach the old manager. A call to Instance afterwards makes a new one, which has to go through
// Startup again.
bool delete_contents_manager() {
  delete instance();
  instance() = nullptr;
  return true;
}
