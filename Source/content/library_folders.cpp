/*
 * Opens the pattern and nozzle library files and keeps each kind's selector in step with them.
 * Each kind has a PortfolioFolder that owns two folders, the first from the content folder or
 * chosen by the user, the second from the user's folder, and a LibraryFolderState that holds the
 * names and places as plain values. One of the two folders is current, and the setters and even
 * the getters of the first and second library move that choice, so the order of calls decides what
 * GetCurrentLibrary returns. Opening a library installs the folder first and refreshes the
 * selector after it.
 */
#include "content/library_folders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/files/file_references.h"
#include "commands/control_binding.h"
#include "commands/custom/library_file_search.h"
#include "content/contents_manager.h"
#include "content/current_nozzle.h"
#include "content/library_entry_stamp.h"
#include "content/library_item_cells.h"
#include "content/library_open_dialog.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "files/file_paths.h"
#include "Framework/CStringSubstitution.h"
#include "kernel_paths.h"
#include "tbx_file.h"
#include "content/workspace_manager.h"

namespace {

struct FolderPlace {
  int16_t volume = 0;
  uint32_t folder = 0;
};

// The volume and folder identifier of a folder path; zero when it is no folder.
FolderPlace place_of_folder(const TQZStringUTF8& path) {
  FolderPlace place;
  if (path.Empty()) return place;
  TbxFileRef ref{};
  const std::string native = plat::ansi_from_path(path.Bytes());
  if (tbx_path_to_folder_ref(native.c_str(), &ref) != kTbxNoErr) return place;
  // Read into locals first, so that a failure of the second call can't leave a volume without its
  // folder in the result.
  int16_t volume = 0;
  uint32_t folder = 0;
  if (fsref_get_volume(&ref, &volume) != 0 || fsref_get_node_info(&ref, &folder, nullptr) != 0) return place;
  place.volume = volume;
  place.folder = folder;
  return place;
}

// Every signature other than the nozzle one counts as patterns.
LibraryFolderKind kind_of(const PortfolioFolder& item) {
  return item.Signature() == kNozzleLibrarySignature ? LibraryFolderKind::nozzles : LibraryFolderKind::patterns;
}

int16_t content_kind_of(LibraryFolderKind kind) {
  return kind == LibraryFolderKind::nozzles ? kNozzleFolderContentKind : kPatternFolderContentKind;
}

void refresh_selector(LibraryFolderKind kind) {
  if (kind == LibraryFolderKind::nozzles) refresh_nozzle_selector();
  else refresh_pattern_selector();
}

// The first folder from the content folder and the second, of the first's file name, from the
// user's folder; both or neither come back.
bool make_folders(const unsigned char* sub_folder, PortfolioFolder& item, portfolio_folder** first,
                  portfolio_folder** second) {
  *first = new portfolio_folder(sub_folder, item.GetContentFolderVolume(), item.GetContentFolderDirID(),
                                item.Signature(), nullptr, nullptr);
  // A portfolio_folder object exists even when no library was opened, so its library pointer is
  // the test and the object still has to be deleted. This comes before the second folder is made
  // because that one takes its file name from this library.
  if (!(*first)->library) {
    delete *first;
    *first = nullptr;
    return false;
  }
  *second = new portfolio_folder(sub_folder, item.GetLocationVolume(), item.GetLocationDirID(), item.Signature(),
                                 (*first)->library->name, nullptr);
  if (!(*second)->library) {
    delete *second;
    delete *first;
    *first = *second = nullptr;
    return false;
  }
  return true;
}

// Hands both folders over to the item, which deletes them from then on. Each setter makes its
// folder the current one, so with this order the second is current afterwards.
void install_folders(PortfolioFolder& item, portfolio_folder* first, portfolio_folder* second) {
  item.SetFirstLibrary(first);
  item.SetSecondLibrary(second);
  LibraryFolderState& state = library_folder_state(kind_of(item));
  const unsigned char* name = first->library->name;
  // Names here are Pascal strings with the length in byte 0. A name of 70 bytes is cut to 63, and
  // byte 0 then says 63 too.
  const size_t length = std::min<size_t>(name[0], 63);
  state.library_name[0] = static_cast<unsigned char>(length);
  std::memcpy(state.library_name + 1, name + 1, length);
  state.first_volume = first->volume;
  state.first_folder = static_cast<int32_t>(first->folder_id);
  state.second_volume = second->volume;
  state.second_folder = static_cast<int32_t>(second->folder_id);
}

bool open_library_of(LibraryFolderKind kind) {
  const int16_t type = kind == LibraryFolderKind::nozzles ? kNozzleLibraryType : kPatternLibraryType;
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};
  // When no file is chosen the open libraries stay as they are and only the selector is refreshed.
  if (!choose_library_file(type, &volume, &folder, name)) {
    refresh_selector(kind);
    return false;
  }
  PortfolioFolder& item = library_folder_item(kind);
  // The chosen file is opened before anything is replaced, so a file that doesn't open leaves the
  // former first library in place.
  auto* chosen = new portfolio_folder(nullptr, volume, folder, item.Signature(), nullptr, name);
  if (!chosen->library) {
    delete chosen;
    refresh_selector(kind);
    return false;
  }
  TQZStringUTF8 path;
  LibraryFolderState& state = library_folder_state(kind);
  if (path_from_folder_and_name(path, volume, folder, name)) {
    const std::string full = path.Bytes();
    // One byte is kept back for the terminator, so a longer path is cut to fit.
    // open_pattern_and_nozzle_libraries reads this path to bring the library back.
    const size_t length = std::min(full.size(), sizeof state.remembered_path - 1);
    std::memcpy(state.remembered_path, full.data(), length);
    state.remembered_path[length] = '\0';
  }
  // Only the first folder is replaced; the second stays open, but the chosen one becomes current.
  item.SetFirstLibrary(chosen);
  refresh_selector(kind);
  sync_library_to_workspace(kind, true);
  return true;
}

bool open_default_library_of(LibraryFolderKind kind) {
  PortfolioFolder& item = library_folder_item(kind);
  unsigned char name[256] = {};
  ContentsManager::GetContentName(name, content_kind_of(kind), 0);
  TQZStringUTF8 text;
  text.FromPPtr(name);
  // Zero is success. Any other result returns before the open libraries or the remembered path are
  // touched.
  if (item.Resolve(text, 3, true) != 0) return false;
  portfolio_folder* first = nullptr;
  portfolio_folder* second = nullptr;
  const bool made = make_folders(name, item, &first, &second);
  if (made) {
    install_folders(item, first, second);
    // Without this, open_pattern_and_nozzle_libraries would put the library chosen earlier in
    // place of the default one.
    library_folder_state(kind).remembered_path[0] = '\0';
  }
  // Runs also when the folders couldn't be made; the selector then shows the libraries that were
  // open before.
  refresh_selector(kind);
  sync_library_to_workspace(kind, true);
  return made;
}

}  // namespace

// current_ points to one of these two and owns nothing, so it isn't deleted.
PortfolioFolder::~PortfolioFolder() {
  delete first_;
  delete second_;
}

// These four look the path up again at each call, so they follow a change of Folder() or
// Location(), at the cost of file system calls.
int16_t PortfolioFolder::GetContentFolderVolume() const { return place_of_folder(Folder()).volume; }
uint32_t PortfolioFolder::GetContentFolderDirID() const { return place_of_folder(Folder()).folder; }
int16_t PortfolioFolder::GetLocationVolume() const { return place_of_folder(Location()).volume; }
uint32_t PortfolioFolder::GetLocationDirID() const { return place_of_folder(Location()).folder; }

// Takes ownership of the folder and deletes the one it replaces, unless it is the same object. The
// new folder becomes current in every case, so passing null leaves no current library.
void PortfolioFolder::SetFirstLibrary(portfolio_folder* folder) {
  if (first_ != folder) delete first_;
  first_ = folder;
  current_ = folder;
}

void PortfolioFolder::SetSecondLibrary(portfolio_folder* folder) {
  if (second_ != folder) delete second_;
  second_ = folder;
  current_ = folder;
}

// More than a getter: the first folder becomes current, even when it is null.
// check_out_library_document relies on this to know which library was searched last.
ItemLibraryFile* PortfolioFolder::GetFirstLibrary() {
  current_ = first_;
  return first_ ? first_->library : nullptr;
}

ItemLibraryFile* PortfolioFolder::GetSecondLibrary() {
  current_ = second_;
  return second_ ? second_->library : nullptr;
}

// The one library getter that doesn't move the choice; it answers for the last setter, getter or
// successful SelectLibraryOf.
ItemLibraryFile* PortfolioFolder::GetCurrentLibrary() const { return current_ ? current_->library : nullptr; }

// Makes the folder that holds this library current. When neither does, the current folder stays as
// it was and the result is false.
bool PortfolioFolder::SelectLibraryOf(const ItemLibraryFile* file) {
  if (!file) return false;
  // Only addresses are compared and nothing is read through the pointer, which matters when a
  // selector cell still names the library of a folder just replaced.
  if (second_ && second_->library == file) {
    current_ = second_;
    return true;
  }
  if (first_ && first_->library == file) {
    current_ = first_;
    return true;
  }
  return false;
}

LibraryFolderState& library_folder_state(LibraryFolderKind kind) {
  static LibraryFolderState nozzles, patterns;
  return kind == LibraryFolderKind::nozzles ? nozzles : patterns;
}

PortfolioFolder& library_folder_item(LibraryFolderKind kind) {
  ContentsManager* contents = ContentsManager::Instance();
  return kind == LibraryFolderKind::nozzles ? contents->NozzleLibraryFolder() : contents->PatternLibraryFolder();
}

// On failure the item keeps the folders it had. The selector isn't refreshed here; that is left to
// the caller.
bool build_library_folders(const unsigned char* sub_folder, PortfolioFolder& item) {
  portfolio_folder* first = nullptr;
  portfolio_folder* second = nullptr;
  if (!make_folders(sub_folder, item, &first, &second)) return false;
  install_folders(item, first, second);
  return true;
}

bool open_pattern_and_nozzle_libraries() {
  bool all = true;
  for (LibraryFolderKind kind : {LibraryFolderKind::patterns, LibraryFolderKind::nozzles}) {
    PortfolioFolder& item = library_folder_item(kind);
    unsigned char name[256] = {};
    ContentsManager::GetContentName(name, content_kind_of(kind), 0);
    TQZStringUTF8 text;
    text.FromPPtr(name);
    // One kind failing doesn't stop the other: the loop goes on, and the result tells that not all
    // were opened.
    if (item.Resolve(text, 3, true) != 0 || !build_library_folders(name, item)) {
      all = false;
      continue;
    }
    // A library the user chose in an earlier run is the first folder again.
    LibraryFolderState& state = library_folder_state(kind);
    if (state.remembered_path[0]) {
      FileLocation chosen;
      const std::string native = plat::ansi_from_path(state.remembered_path);
      if (tbx_path_to_file_location(native.c_str(), &chosen, nullptr) == kTbxNoErr) {
        auto* remembered =
            new portfolio_folder(nullptr, chosen.volume, chosen.parentId, item.Signature(), nullptr, chosen.name);
        // The remembered library goes in after the default pair, so if it doesn't open, the
        // content folder's library simply stays first. That case doesn't turn the result false.
        if (remembered->library) item.SetFirstLibrary(remembered);
        else delete remembered;
      }
    }
  }
  // The selectors show the libraries now opened, their first items current.
  refresh_pattern_selector();
  refresh_nozzle_selector();
  return all;
}

namespace {

// Gives an open folder that the caller must own, or null, so that callers needn't look at the
// library pointer themselves.
portfolio_folder* new_library_folder(uint32_t signature, const unsigned char* library_name, int16_t volume,
                                     uint32_t folder) {
  auto* made = new portfolio_folder(nullptr, volume, folder, signature, nullptr, library_name);
  if (made->library) return made;
  delete made;
  return nullptr;
}

// The lengths are compared first, so memcmp reads no further than either name goes. Upper and
// lower case differ.
bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool make_library_current(LibraryFolderKind kind, const unsigned char* library_name) {
  PortfolioFolder& folder = library_folder_item(kind);
  // A match with the name install_folders stored ends here: no search, no refresh and no change of
  // the current folder.
  if (same_name(library_name, library_folder_state(kind).library_name)) return true;
  const uint32_t types[1] = {folder.Signature()};
  search_library_file(types, 1, library_name);
  // The search leaves its result in this shared state, so it is read at once, before another
  // search can overwrite it. A file that wasn't found shows up as a failed open below.
  const LibraryFileSearchState& found = library_file_search_state();
  portfolio_folder* opened = new_library_folder(folder.Signature(), library_name, found.found_volume,
                                                static_cast<uint32_t>(found.found_folder));
  if (!opened) return false;
  folder.SetFirstLibrary(opened);
  refresh_selector(kind);
  return true;
}

}  // namespace

portfolio_folder* new_pattern_library_folder(const unsigned char* library_name, int16_t volume, uint32_t folder) {
  return new_library_folder(kPatternLibrarySignature, library_name, volume, folder);
}

portfolio_folder* new_nozzle_library_folder(const unsigned char* library_name, int16_t volume, uint32_t folder) {
  return new_library_folder(kNozzleLibrarySignature, library_name, volume, folder);
}

bool make_pattern_library_current(const unsigned char* library_name) {
  return make_library_current(LibraryFolderKind::patterns, library_name);
}

bool make_nozzle_library_current(const unsigned char* library_name) {
  return make_library_current(LibraryFolderKind::nozzles, library_name);
}

bool open_nozzle_library() { return open_library_of(LibraryFolderKind::nozzles); }
bool open_pattern_library() { return open_library_of(LibraryFolderKind::patterns); }
bool open_default_nozzle_library() { return open_default_library_of(LibraryFolderKind::nozzles); }
bool open_default_pattern_library() { return open_default_library_of(LibraryFolderKind::patterns); }

namespace {

// Whether the cell is the entry the current item was chosen from and its library still holds
// that entry as it was then.
template <typename State>
bool current_entry_unchanged(const State& current, LibraryItemCell* cell) {
  // The place alone isn't enough: the same block and offset can hold another item after a change,
  // or lie in the other library file. The name and the stamp settle that.
  if (!cell || current.reference.block != cell->reference.block || current.reference.offset != cell->reference.offset)
    return false;
  return current_entry_still_held(current.library_entry, current.name, cell->name,
                                  [cell] { return library_item_stamp(cell->library, cell->reference); });
}

// The selected cell's item is looked for again after the cells were read anew. Loading it again
// while the library still holds it as it was would throw away what the user has done to the
// current item since (its scale, a pattern's tiling and offset) and would make it the clone source
// and the fill source again.
template <typename Selector, typename State>
void refresh_keeping_selection(Selector* selector, PortfolioFolder& item, const State& current,
                               int16_t current_control) {
  ItemRef kept{0, 0};
  if (auto* cell = selected_library_cell(selector)) {
    // The reference is copied out because the cells are read anew below, and a pointer to the old
    // cell mustn't be used after that.
    kept = cell->reference;
    item.SelectLibraryOf(cell->library);
  }
  selector->ReadCells();
  // The order is applied before the search, since the index must be the one in the final order. If
  // the item moves from index 2 to 5, selected_index becomes 5; if it is gone, the loop leaves the
  // index alone.
  selector->ApplyWorkspaceOrder();
  for (int32_t i = 0; i < selector->cell_count; ++i) {
    LibraryItemCell* cell = library_cell_at(selector, i);
    if (cell && cell->reference.block == kept.block && cell->reference.offset == kept.offset) {
      selector->selected_index = i;
      break;
    }
  }
  if (LibraryItemCell* chosen = selected_library_cell(selector); current_entry_unchanged(current, chosen)) {
    // The first and second library getters move the current folder, so it is set to this cell's
    // library before returning without ApplySelection.
    item.SelectLibraryOf(chosen->library);
    redraw_bound_controls(current_control, true);
    return;
  }
  // Reached when no cell is selected, when the library's entry has changed, or when the current
  // item didn't come from this entry.
  selector->ApplySelection();
}

}  // namespace

void refresh_nozzle_selector() {
  refresh_keeping_selection(nozzle_selector(), library_folder_item(LibraryFolderKind::nozzles), current_nozzle_state(),
                            kCurrentNozzleControl);
}

void refresh_pattern_selector() {
  refresh_keeping_selection(pattern_selector(), library_folder_item(LibraryFolderKind::patterns),
                            current_pattern_state(), kCurrentPatternControl);
}

// The refresh function is passed on with the two selectors rather than called here.
void sync_library_to_workspace(LibraryFolderKind kind, bool renew_workspace) {
  if (kind == LibraryFolderKind::nozzles)
    refresh_library_group(nozzle_catalog_selector(), nozzle_selector(), refresh_nozzle_selector, renew_workspace);
  else
    refresh_library_group(pattern_catalog_selector(), pattern_selector(), refresh_pattern_selector, renew_workspace);
}

// Reads a library item as a document, or gives null when it isn't found or is no canvas. A block
// of -1 in the reference asks for a search by name, in the first library and then the second. With
// any other reference nothing is searched, so the caller must already have made the right library
// current.
canvas* check_out_library_document(LibraryFolderKind kind, const unsigned char* name, ItemRef* reference) {
  PortfolioFolder& folder = library_folder_item(kind);
  if (reference->block == -1 && !find_library_item(folder.GetFirstLibrary(), name, reference))
    find_library_item(folder.GetSecondLibrary(), name, reference);
  // After a search this is the library searched last: the first if the name was found there,
  // otherwise the second, because each getter above moved the current folder.
  ItemLibraryFile* library = folder.GetCurrentLibrary();
  // The block is still negative when neither library has the name, and then nothing is read.
  cruiser* item = reference->block >= 0 && library ? read_library_item(library, *reference, true, 1, false, nullptr) : nullptr;
  auto* document = dynamic_cast<canvas*>(item);
  if (!document) {
    // An item of another class has been read by now and has to be released, since the caller gets
    // only null.
    release_cruiser(item);
    return nullptr;
  }
  // The document lies where its library does.
  char folder_path[1024] = {};
  // The library can't be null here, as a document was read from it. If its folder has no path, the
  // document is still returned, without a folder path set.
  if (tbx_folder_path(library->folder_id, library->volume, folder_path, sizeof folder_path) == kTbxNoErr) {
    std::string folder_text = plat::path_from_ansi(folder_path);
    // The folder path is given a closing slash if it lacks one: "Libs/Mine" becomes "Libs/Mine/".
    if (!folder_text.empty() && folder_text.back() != '/') folder_text += '/';
    document->set_folder_path(folder_text);
  }
  return document;
}

void name_checked_out_document(canvas* document, const unsigned char* name) {
  unsigned char shown[256] = {};
  // Without a substitution the name itself is shown. The copy takes the length byte too, so a name
  // of 5 letters copies 6 bytes, and the longest, 255, just fills the 256.
  if (!CStringSubstitution::Instance()->Substitute(name, shown)) std::copy(name, name + name[0] + 1, shown);
  // The library keeps names in the system's letters; a document's names are UTF-8, as its file's.
  const std::string text = plat::path_from_ansi(std::string(reinterpret_cast<const char*>(shown + 1), shown[0]).c_str());
  document->set_file_name(text);
  document->name = text;
}
