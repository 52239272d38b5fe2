/*
 * Keeps one image library open in the contents manager and its name and place in a shared state.
 * The routines that open a library end in adopt_library, which sets both together. At a start or
 * workspace switch the choice runs from the remembered file through the preferences' name to the
 * default library; image_portfolio_items instead opens a library only when one is first needed.
 * The remaining routines look up and store items in a library the caller passes.
 */
#include "content/image_portfolio.h"

#include <cstring>
#include <string>

#include "app/files/preferences.h"
#include "content/contents_manager.h"
#include "content/startup_library_steps.h"
#include "files/file_paths.h"
#include "tbx_file.h"
#include "tbx_memory.h"

namespace {

// The place of a library of the name in the user's content folder, whether or not it is there yet.
bool user_library_place(const unsigned char* name, int16_t* volume, uint32_t* folder_id) {
  // Works out the place only and does not look for the file. On false, volume and folder are left
  // untouched.
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents || !name || name[0] == 0 || contents->GetFolderPath(kUserContentFolder).Empty()) return false;
  *volume = contents->GetFolderVolume(kUserContentFolder);
  *folder_id = contents->GetFolderDirID(kUserContentFolder);
  return true;
}

// The opened library becomes the portfolio's, its name and place the state's.
void adopt_library(ItemLibraryFile* opened, const unsigned char* name, int16_t volume, uint32_t folder_id) {
  // The manager is used unchecked, so callers must have made sure it exists. The copy takes the
  // length byte as well: a 3-letter name is 4 bytes. The state's item fields are not touched.
  ContentsManager::Instance()->ImagePortfolio().SetLibrary(opened);
  ImagePortfolioState& s = image_portfolio_state();
  std::memcpy(s.library_name, name, static_cast<size_t>(name[0]) + 1);
  s.volume = volume;
  s.folder_id = folder_id;
}

// Opens the library of the name in the user's content folder, made empty first when asked and
// missing.
bool open_user_library(const unsigned char* name, bool create) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (!user_library_place(name, &volume, &folder_id)) return false;
  // Opening is tried first, so a library that opens is not created anew.
  ItemLibraryFile* opened = open_item_library(name, volume, folder_id);
  if (!opened && create && create_item_library(name, volume, folder_id, kImagePortfolioSignature))
    opened = open_item_library(name, volume, folder_id);
  if (!opened) return false;
  adopt_library(opened, name, volume, folder_id);
  return true;
}

// Compares the length byte, then that many bytes exactly; names that differ only in case are
// different.
bool same_name(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

}  // namespace

ImagePortfolioState& image_portfolio_state() {
  static ImagePortfolioState state;
  return state;
}

// True does not prove that the named file was opened, as the library already open may have been
// adopted under the new name. open_portfolio_library is the strict form: it leaves the state alone
// on failure.
bool set_image_portfolio_library(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents || !name) return false;
  ItemLibraryFile* opened = open_item_library(name, volume, folder_id);
  if (!opened && !contents->ImagePortfolio().GetLibrary()) return false;
  adopt_library(opened ? opened : contents->ImagePortfolio().GetLibrary(), name, volume, folder_id);
  return true;
}

bool open_portfolio_library(const FileLocation& library) {
  if (!ContentsManager::Instance() || library.name[0] == 0) return false;
  ItemLibraryFile* opened = open_item_library(library.name, library.volume, library.parentId);
  if (!opened) return false;
  adopt_library(opened, library.name, library.volume, library.parentId);
  TQZStringUTF8 path;
  // When no path can be formed the library still counts as opened, and the path remembered earlier
  // stays.
  if (path_from_folder_and_name(path, library.volume, library.parentId, library.name))
    remember_library_path(kRememberedPortfolio, path.Bytes().c_str());
  return true;
}

bool open_start_portfolio_library() {
  if (!ContentsManager::Instance()) return false;
  FileLocation remembered{};
  if (file_spec_from_path_setting(remembered_library_path(kRememberedPortfolio), &remembered)) {
    // A remembered file that is there but does not open ends the search: its path is kept and no
    // other library is tried.
    if (!open_portfolio_library(remembered)) return false;
    refresh_image_portfolio_list();
    return true;
  }
  // A remembered file that is gone is forgotten; the named library takes its place.
  remember_library_path(kRememberedPortfolio, nullptr);
  // The preference is a C string and the library calls take a length byte first, so "Pics" becomes
  // 4 followed by its four letters.
  unsigned char named[256] = {};
  const char* stored = preference_record().content_name_kind9;
  const size_t n = strnlen(stored, sizeof preference_record().content_name_kind9 - 1);
  named[0] = static_cast<unsigned char>(n);
  std::memcpy(named + 1, stored, n);
  unsigned char fallback[256] = {};
  ContentsManager::GetContentName(fallback, kImagePortfolioContentKind, 0);
  // Only the default library may be created. A preferred name equal to the default is skipped
  // here, since the second half opens it anyway, with creation allowed.
  const bool opened = (named[0] && !same_name(named, fallback) && open_user_library(named, false)) ||
                      (fallback[0] != 0 && open_user_library(fallback, true));
  // After a workspace switch the palette lists the new workspace's library.
  if (opened) refresh_image_portfolio_list();
  return opened;
}

ItemLibraryFile* image_portfolio_items() {
  ContentsManager* contents = ContentsManager::Instance();
  if (!contents) return nullptr;
  if (ItemLibraryFile* open = contents->ImagePortfolio().GetLibrary()) return open;
  ImagePortfolioState& s = image_portfolio_state();
  // No library is open at this point, so the call can only succeed by really opening the file, and
  // GetLibrary then returns it.
  if (s.library_name[0] && set_image_portfolio_library(s.library_name, s.volume, s.folder_id))
    return contents->ImagePortfolio().GetLibrary();
  // No library of the default name yet: an empty one is made there.
  unsigned char name[256] = {};
  ContentsManager::GetContentName(name, kImagePortfolioContentKind, 0);
  return open_user_library(name, true) ? contents->ImagePortfolio().GetLibrary() : nullptr;
}

bool library_has_item(ItemLibraryFile* library, const unsigned char* name) {
  // The lookup hands back a record that the caller must free, even when only its presence matters.
  TbxHandle record = find_library_item_record(library, name);
  if (!record) return false;
  tbx_free_handle(record);
  return true;
}

bool image_portfolio_has_name(ItemLibraryFile* portfolio, const unsigned char* name) {
  return library_has_item(portfolio, name);
}

void add_to_image_portfolio(ItemLibraryFile* portfolio, cruiser* item, const unsigned char* name, ItemRef* out) {
  *out = ItemRef{-1, 0};
  // There is no return value, so out was reset first and this early return already reads as not
  // stored.
  if (!portfolio) return;
  add_library_item(portfolio, item, name, true, 0, 0, out);
}

