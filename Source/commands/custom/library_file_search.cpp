/*
 * Searches the program's folder and the folders below it, depth first, for a file with a given
 * name and one of the given types. The outcome goes into one shared state record, which each new
 * search resets, so a caller must read it before searching again. A user abort unwinds the whole
 * recursion just as a match does, but leaves found at 0.
 */
#include "commands/custom/library_file_search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/files/file_references.h"
#include "app/files/folder_refs.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_text.h"

namespace {

struct Wanted {
  const uint32_t* types;
  int type_count;
  const unsigned char* name;
};

enum class Walk { kGoOn, kStop };

// The option is cleared however the search ends.
class LongOperation {
 public:
  LongOperation() { tbx_set_option_bits(kLongOperationOption, kLongOperationOption, 0, 0); }
  ~LongOperation() { tbx_set_option_bits(kLongOperationOption, 0, 0, 0); }
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;
};

// The type parameter is a local copy that the extension lookup may overwrite, so the extension can
// override the catalog's type before the comparison. A result of 0 from tbx_pstr_equal counts as
// the match.
bool wanted_file(const Wanted& wanted, const unsigned char* file_name, uint32_t type) {
  file_type_from_extension(TQZStringUTF8(std::string(reinterpret_cast<const char*>(file_name + 1), file_name[0]).c_str()),
                           &type);
  if (std::find(wanted.types, wanted.types + wanted.type_count, type) == wanted.types + wanted.type_count) return false;
  return tbx_pstr_equal(file_name, wanted.name) == 0;
}

Walk search_folder(const Wanted& wanted, int16_t volume, uint32_t folder) {
  std::vector<uint32_t> subfolders;
  unsigned char entry_name[256] = {};
  // Normally a nonzero result from the catalog call ends the loop; the index test ends it if 32767
  // wraps to a negative value.
  for (int16_t index = 1; index > 0; ++index) {
    if (check_user_abort()) return Walk::kStop;
    TbxCatalogEntryBlock entry;
    entry.name = entry_name;
    entry.volume = volume;
    entry.folderId = folder;
    entry.index = index;
    if (tbx_pb_get_catalog_entry(&entry) != 0) break;
    if (entry.nodeFlags & kTbxNodeIsFolder) {
      // Folders beyond the limit are dropped and never searched.
      if (subfolders.size() < kLibrarySearchSubfolders) subfolders.push_back(entry.nodeId);
    } else if (wanted_file(wanted, entry_name, entry.type)) {
      LibraryFileSearchState& state = library_file_search_state();
      state.found = 1;
      state.found_volume = volume;
      state.found_folder = static_cast<int32_t>(folder);
      return Walk::kStop;
    }
  }
  // Descending only after the listing ends means a file at this level wins over one deeper down.
  for (uint32_t subfolder : subfolders)
    if (search_folder(wanted, volume, subfolder) == Walk::kStop) return Walk::kStop;
  return Walk::kGoOn;
}

}  // namespace

LibraryFileSearchState& library_file_search_state() {
  static LibraryFileSearchState state;
  return state;
}

bool search_library_file(const uint32_t* types, int type_count, const unsigned char* name) {
  LibraryFileSearchState& state = library_file_search_state();
  ContentsManager* contents = ContentsManager::Instance();
  // Set before the argument checks, so a failed search still leaves the user's content folder as
  // the place.
  state = LibraryFileSearchState{0, contents->GetFolderVolume(kUserContentFolder),
                                 static_cast<int32_t>(contents->GetFolderDirID(kUserContentFolder))};
  if (!types || type_count <= 0 || !name || !name[0]) return false;
  TbxFileRef start{};
  int16_t volume = 0;
  uint32_t folder = 0;
  if (tbx_path_to_folder_ref(plat::ansi_from_path(program_folder().Bytes()).c_str(), &start) != 0 || fsref_get_volume(&start, &volume) != 0 ||
      fsref_get_node_info(&start, &folder, nullptr) != 0)
    return false;
  const LongOperation long_operation;
  // An abort left from earlier would stop the search at its first entry.
  clear_user_abort();
  search_folder(Wanted{types, type_count, name}, volume, folder);
  return state.found != 0;
}
