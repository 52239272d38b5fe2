/*
 * Switches the current brush library and keeps the state that hangs on it in step.
 * switch_brush_library does the work: it checks and completes the folders first, then sets
 * current_brush_library_name, the preference record and the cell cache. The other functions build
 * on it, and two of them switch back to the current library when the switch fails. After a switch
 * that did not refresh the selectors itself, they have to be resynced, or they go on showing the
 * old library's categories and variants.
 */
#include "brushes/library/library_switching.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/text/pstring_helpers.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "content/contents_manager.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "tbx_alert.h"
#include "tbx_text.h"

namespace {

// The folders (full paths) of a folder, in the order the iterator gives them; with first_only,
// at most the first.
std::vector<std::string> sub_folders(const TQZStringUTF8& folder, bool first_only) {
  // A folder for which no iterator can be made gives an empty list, the same as a folder without
  // sub-folders, so callers can't tell the two apart.
  std::vector<std::string> found;
  TQZFileIterator* iterator = TQZFileIterator::Create(folder, nullptr, false);
  if (!iterator) return found;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  // The one file object is filled again at each step, so its path is copied out as a string before
  // the iterator moves on.
  for (bool more = iterator->First(file); more; more = iterator->Next(file)) {
    if (!file->IsFolder()) continue;
    found.push_back(file->GetFullPath().Bytes());
    if (first_only) break;
  }
  file->Dispose();
  iterator->Dispose();
  return found;
}

// Only a file counts: a folder whose name would pass as a definition name is ignored. A folder
// that can't be iterated counts as holding none.
bool holds_variant_definition(const std::string& folder) {
  TQZFileIterator* iterator = TQZFileIterator::Create(TQZStringUTF8(folder), nullptr, false);
  if (!iterator) return false;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  bool found = false;
  for (bool more = iterator->First(file); more && !found; more = iterator->Next(file))
    found = !file->IsFolder() && is_variant_definition_name(file->GetName().Bytes());
  file->Dispose();
  iterator->Dispose();
  return found;
}

// Success is judged by whether the folder is there afterwards, not by the result of
// create_directories, which is false for a folder that already existed. Such a folder is therefore
// a success.
bool make_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return path_is_folder(TQZStringUTF8(path));
}

// Trailing slashes go first, as a folder path may end in one and would otherwise give an empty
// name: "/a/Oils/" becomes "/a/Oils", whose last slash is at 2, giving "Oils". A path without a
// slash is returned whole.
std::string leaf_name(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// parameter is the index, 0 to 3, of the alert parameter that gets the text; the other three are
// passed as null.
void alert_with(int16_t alert, int parameter, const unsigned char* text) {
  const unsigned char* p[4] = {nullptr, nullptr, nullptr, nullptr};
  p[parameter] = text;
  tbx_set_alert_params(p[0], p[1], p[2], p[3]);
  show_alert(alert);
}

// Passes a copy of the name, so that the argument stays apart from the global that the switch
// itself writes.
void switch_back_to_current() {
  PStr255 current = {};
  pstring_copy(current, current_brush_library_name);
  switch_brush_library(current, false, true);
}

}  // namespace

// The checks run from the two roots down to the first category folder. The current name, the
// preference record and the cell cache are touched only after the last check has passed, so false
// leaves the earlier library current. Folders made on the way stay in place even then.
bool switch_brush_library(const unsigned char* name, bool refresh_selectors, bool show_alerts) {
  TQZStringUTF8 application_root, user_root;
  brush_library_root_path(application_root, kApplicationBase);
  brush_library_root_path(user_root, kUserBase);
  // A new user has no library root yet: it is made like every other user folder.
  if (path_is_folder(application_root) && !path_is_folder(user_root)) make_folder(user_root.Bytes());
  if (!path_is_folder(application_root) || !path_is_folder(user_root)) {
    if (show_alerts) {
      PStr255 folder = {};
      ContentsManager::GetContentName(folder, kBrushesFolderContentName, 0);
      alert_with(kNoLibraryRootAlert, 1, folder);
    }
    return false;
  }
  PStr255 normalised = {};
  // From here on paths are built from the normalised name; the alert for a missing library still
  // shows the name as the caller gave it.
  normalize_brush_library_name(name, normalised);
  TQZStringUTF8 application, user;
  brush_library_folder_path(normalised, application, kApplicationBase);
  brush_library_folder_path(normalised, user, kUserBase);
  const bool in_application = path_is_folder(application), in_user = path_is_folder(user);
  if (!in_application && !in_user) {
    if (show_alerts) alert_with(kNoLibraryAlert, 1, name);
    return false;
  }
  // A library found only in the user root needs nothing made here. One found only in the
  // application root gets its user folder now, before the category folders are made inside it.
  if (in_application && !in_user && !make_folder(user.Bytes())) {
    if (show_alerts) show_alert(kCannotCreateFolderAlert);
    return false;
  }
  // The first category folder: the application copy's, only when it has none the user copy's.
  std::vector<std::string> first = sub_folders(application, true);
  std::string first_in_application = first.empty() ? std::string() : first.front();
  std::string first_in_user;
  // first_in_user is filled only when the application copy has no category folder, so whichever of
  // the two strings is not empty names the folder that is tested below.
  if (first.empty()) {
    first = sub_folders(user, true);
    if (!first.empty()) first_in_user = first.front();
  }
  if (first.empty()) {
    if (show_alerts) show_alert(kNoCategoryFolderAlert);
    return false;
  }
  // One failure does not end the loop: the remaining categories still get their folders. The leaf
  // name is appended directly to the user path, which therefore has to end in a slash.
  bool made = true;
  for (const std::string& category : sub_folders(application, false))
    if (!make_folder(user.Bytes() + leaf_name(category))) made = false;
  if (!made) {
    if (show_alerts) show_alert(kCannotCreateFolderAlert);
    return false;
  }
  if (!holds_variant_definition(first.front())) {
    if (show_alerts) {
      PStr255 category = {};
      system_name_from_bytes(leaf_name(!first_in_user.empty() ? first_in_user : first_in_application), category);
      alert_with(kEmptyFirstCategoryAlert, 3, category);
    }
    return false;
  }
  // The switch takes effect here, with no way left to fail.
  pstring_copy(current_brush_library_name, normalised);
  PreferenceRecord& record = preference_record();
  const std::string stored = pstr_bytes(normalised);
  // The field is zeroed and at most its size less one is copied, so it ends in a null byte even
  // when the name is too long and gets cut. No bytes of a longer earlier name remain behind it.
  std::fill(std::begin(record.brush_library_name), std::end(record.brush_library_name), '\0');
  stored.copy(record.brush_library_name, sizeof record.brush_library_name - 1);
  // The cache keeps the current library's cells under the empty key, whichever library that is:
  // a refill after the switch must read the new library's folders.
  delete_selector_cell_cache();
  if (refresh_selectors) resync_brush_selectors();
  return true;
}

// The names are compared in normalised form, so another spelling of the current library's name
// returns true without touching any folder or selector.
bool use_brush_library(const unsigned char* name, bool show_alert_flag) {
  PStr255 normalised = {};
  normalize_brush_library_name(name, normalised);
  if (pstring_equal(normalised, current_brush_library_name)) return true;
  if (switch_brush_library(name, false, true)) {
    delete_selector_cell_cache();
    resync_brush_selectors();
    return true;
  }
  // Brings the current library's folders, preference record and cell cache back in line, although
  // the failed switch left current_brush_library_name alone.
  switch_back_to_current();
  if (show_alert_flag) alert_with(kNoLibraryAlert, 1, normalised);
  return false;
}

// The stored name is compared as it is, without normalising; when it differs, the switch refreshes
// the selectors itself.
bool restore_preferred_brush_library() {
  PStr255 preferred = {};
  tbx_cstr_to_pstr(preference_record().brush_library_name, preferred);
  if (pstring_equal(preferred, current_brush_library_name)) return true;
  return switch_brush_library(preferred, true, true);
}

// Only a library with an application copy is accepted; one that exists just in the user root gives
// false. Both text buffers are rewritten in place, so each needs room for a full Pascal string.
bool find_variant_by_labels(const unsigned char* library, unsigned char* category, unsigned char* variant) {
  TQZStringUTF8 folder;
  brush_library_folder_path(library, folder, kApplicationBase);
  if (!path_is_folder(folder)) return false;
  PStr255 normalised = {};
  normalize_brush_library_name(library, normalised);
  if (!pstring_equal(normalised, current_brush_library_name)) {
    if (!switch_brush_library(normalised, false, true)) {
      switch_back_to_current();
      return false;
    }
    delete_selector_cell_cache();
    resync_brush_selectors();
  }
  PStr255 folder_name = {};
  if (!get_brush_category_lookup()->FolderName(category, folder_name)) return false;
  // From here category holds the folder name, also when a later step returns false.
  pstring_copy(category, folder_name);
  // The label is looked for before the category is chosen: a name the library lacks must leave
  // the brush as it was, since the script goes on without it when the user says so.
  CVariantSelector* listed =
      variant_selector_for_key(make_brush_category_key(pstr_bytes(current_brush_library_name), pstr_bytes(category)));
  if (!listed || listed->FindCellByLabel(variant) < 0) return false;
  if (!ensure_brush_category_selector()) return false;
  CBrushCategorySelector* categories = brush_category_selector_slot();
  if (!categories->SelectCellByName(category)) {
    categories->SetSelection(1);
    categories->ApplySelection();
    return false;
  }
  categories->ApplySelection();
  // The cell is looked up again because an index is valid only for the selector it came from, and
  // the earlier search used the list kept for the category's key.
  CVariantSelector* variants = get_variant_selector();
  const int32_t cell = variants->FindCellByLabel(variant);
  if (cell < 0) return false;
  pstring_copy(variant, variants->GetCellName(cell));
  return true;
}

// A selector in use is reloaded rather than dropped, and the remembered category is adopted again
// because the reloaded cells may stand in another order. The lists kept by library and the cell
// cache are cleared whether or not a selector exists.
void discard_category_selectors() {
  if (CBrushCategorySelector* categories = brush_category_selector_slot()) {
    categories->LoadCells();
    categories->ApplyWorkspaceOrder();
    adopt_remembered_category();
  }
  clear_category_selectors_by_library();
  delete_selector_cell_cache();
}

// The same for variants, but no selection is made again here; that is left to the caller.
void discard_variant_selectors() {
  if (CVariantSelector* variants = variant_selector_slot()) {
    variants->LoadCells();
    variants->ApplyWorkspaceOrder();
  }
  clear_variant_selectors_by_key();
  delete_selector_cell_cache();
}

bool switch_to_remembered_brush_library() {
  PStr255 preferred = {};
  tbx_cstr_to_pstr(preference_record().brush_library_name, preferred);
  // An empty preference skips straight to the default library, without an alert.
  if (preferred[0] != 0 && switch_brush_library(preferred, false, true)) return true;
  PStr255 fallback = {};
  ContentsManager::GetContentName(fallback, kDefaultLibraryContentName, 0);
  // When the default library is the one that just failed, it is not tried again, which would
  // repeat the same alerts.
  return !pstring_equal(fallback, preferred) && switch_brush_library(fallback, false, true);
}

// The category comes before the variant selector, which is asked for only once the current
// category name is set; its returned pointer is not needed here.
bool start_brush_library() {
  if (current_brush_library_name[0] == 0) return false;
  if (!ensure_brush_category_selector()) return false;
  adopt_remembered_category();
  get_variant_selector();
  return true;
}
