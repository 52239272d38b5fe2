/*
 * Keeps the paper library in use: a resource file, its name, its kind of texture and whether it is
 * marked as modified. Whether chosen by the user or found at the start, a library passes through
 * open_library, which replaces this shared state only once the new file has proved usable. The
 * preferences remember the choice as a file name, with a whole path beside it for a library
 * outside the user's folder. After a change the thumbnails in the file are brought into line with
 * its papers, and then the selector is refreshed.
 */
#include "content/papers/paper_library.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/file_references.h"
#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "commands/event_change_flags.h"
#include "content/contents_manager.h"
#include "content/library_open_dialog.h"
#include "app/text/string_lists.h"
#include "brushes/library/brush_library_state.h"
#include "commands/CommandInvocation.h"
#include "commands/actions/command_actions.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_scripts.h"
#include "content/papers/paper_selector.h"
#include "content/current_paper.h"
#include "content/startup_library_steps.h"
#include "files/file_paths.h"
#include "app/files/volumes.h"
#include "document/tree/document_changes.h"
#include "palettes/small_pixmap.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"
#include "tbx_alert.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kResolveUserCopy = 3;
// The buffer below has 64 bytes, one of which is the length.
constexpr size_t kLibraryNameLimit = 63;

unsigned char* library_name() {
  static unsigned char name[64] = {};
  return name;
}

}  // namespace

BrisalContents& paper_library_item() {
  static BrisalContents item;
  return item;
}

int16_t paper_library_volume() { return paper_library_item().GetVolume(); }
uint32_t paper_library_folder_id() { return paper_library_item().GetDirID(); }

const unsigned char* current_paper_library_name() { return library_name(); }

namespace {

// A failure at any step leaves the library in use as it was, since the item, name, kind and flag
// are set only after the last check. Asking for the library already open reuses its file and reads
// its kind and marker again.
bool open_library(const unsigned char* name, int16_t volume, uint32_t folder, bool writable) {
  if (!name) return false;
  BrisalContents& item = paper_library_item();
  const int16_t open_now = item.GetRefNum();
  // The stored name is cut to 63 bytes, so a longer name never counts as the same and takes the
  // path of a new file.
  const bool same = open_now != -1 && item.GetVolume() == volume && item.GetDirID() == folder &&
                    std::memcmp(name, library_name(), static_cast<size_t>(name[0]) + 1) == 0;
  int16_t ref = open_now;
  if (!same) {
    ResFileScope keep(tbx_selected_resource_file());
    if (writable) ref = open_resource_file(volume, folder, name, kReadWrite);
    // Reached with ref still equal to open_now when writing was not asked for, so this one line
    // serves both the plain read-only request and the fallback from a failed writable opening.
    if (ref == kNoResourceFile || ref == open_now) ref = open_resource_file(volume, folder, name, kReadOnly);
  }
  if (ref == kNoResourceFile) {
    error_alert_filled(kErrorMessageList, kLibraryOpenFailedAlert, nullptr, nullptr, name);
    return false;
  }
  uint8_t kind = 0;
  // The 8-bit type is looked for first, so a file with both types is used as an 8-bit library.
  if (count_resources_in_file(ref, kPaperTextureType) == 0) {
    if (count_resources_in_file(ref, kWidePaperTextureType) == 0) {
      // A rejected file is closed only if it was opened here; the library in use must stay open.
      if (ref != open_now) tbx_close_resource_file(ref);
      error_alert(kLibraryWithoutPapersAlert);
      return false;
    }
    kind = 1;
  }
  library_texture_kind() = kind;
  // The flag is carried from run to run by a marker resource, which update_paper_thumbnails
  // writes. Its presence is all that counts.
  paper_library_modified() = count_resources_in_file(ref, kPaperLibraryMarkerType) > 0 ? 1 : 0;
  if (ref != open_now) {
    item.SetRefNum(ref);
    item.Opened(ref, volume, folder);
  }
  const size_t length = std::min<size_t>(name[0], kLibraryNameLimit);
  library_name()[0] = static_cast<unsigned char>(length);
  std::memcpy(library_name() + 1, name + 1, length);
  event_change_flags |= kPaperChangedEventFlag;
  return true;
}

// The preferences name the paper library the run starts with by its file name, found in the
// user's folder; one of another folder is found by the whole path remembered beside it.
void remember_start_paper_library(const std::string& file_name, const std::string& path) {
  char* kept = preference_record().paper_library_name;
  // One byte is kept for the terminator, and the rest of the field is zeroed so that nothing
  // remains of a longer name kept before.
  const size_t n = std::min(file_name.size(), sizeof preference_record().paper_library_name - 1);
  std::memcpy(kept, file_name.data(), n);
  std::memset(kept + n, 0, sizeof preference_record().paper_library_name - n);
  // An empty path means that the library is to be looked up by its name alone.
  remember_library_path(kRememberedPaperLibrary, path.c_str());
}

std::string remembered_start_name() {
  const PreferenceRecord& r = preference_record();
  // The length is bounded by the field, so a name that fills it without a terminator is still read
  // correctly.
  return std::string(r.paper_library_name, strnlen(r.paper_library_name, sizeof r.paper_library_name));
}

// The name the preferences keep for the library at the path: its file name as the field holds it.
std::string start_name_of(const std::string& path) {
  const std::string file_name = std::filesystem::path(path).filename().string();
  // Cut to the same length as the stored name; otherwise a long file name would never match what
  // the preferences hold.
  return file_name.substr(0, sizeof preference_record().paper_library_name - 1);
}

// The folders are compared as file system objects, so two spellings of one folder agree. The error
// argument makes a missing folder give false instead of an exception.
bool in_user_folder(const std::string& path) {
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
  std::error_code error;
  return !user_folder.empty() &&
         std::filesystem::equivalent(std::filesystem::path(path).parent_path(), user_folder, error);
}

// The library just opened is the one the next run starts with.
void remember_open_paper_library(const unsigned char* name, int16_t volume, uint32_t folder) {
  TQZStringUTF8 path;
  if (!path_from_folder_and_name(path, volume, folder, name)) return;
  const std::string& whole = path.Bytes();
  remember_start_paper_library(start_name_of(whole), in_user_folder(whole) ? std::string() : whole);
}

}  // namespace

bool open_paper_library_file(const unsigned char* name, int16_t volume, uint32_t folder) {
  // Papers captured or made afterwards, their thumbnails and their grain settings go into the
  // library chosen; one that cannot be written is opened for reading.
  if (!open_library(name, volume, folder, true)) return false;
  // Remembered only after a successful opening, so a file that fails does not replace the start
  // library.
  remember_open_paper_library(name, volume, folder);
  return true;
}

namespace {

// The library of that name in the user's folder (the user's copy of a shipped one, made when
// missing). False without a word when there is none; the selector follows either way.
bool open_named_paper_library(const TQZStringUTF8& name) {
  if (name.Empty()) return false;
  BrisalContents& item = paper_library_item();
  if (item.Folder().Empty()) item.SetFolder(ContentsManager::Instance()->GetFolderPath(kDefaultContentFolder));
  item.Resolve(name, kResolveUserCopy, false);
  if (item.Location().Empty()) return false;
  // A program installed without its papers starts with none, the selector empty.
  TbxFileRef file{};
  FileLocation location;
  // No alert is given here, unlike in open_library; the caller may still have another library to
  // try.
  if (item.MakeFileRef(&file, name) != 0 || file_location_from_fsref(&file, &location) != kTbxNoErr) {
    refresh_paper_selector();
    return false;
  }
  // The user's own copy also keeps the papers' grain settings between runs.
  const bool opened = open_library(location.name, location.volume, location.parentId, true);
  refresh_paper_selector();
  return opened;
}

}  // namespace

bool open_default_paper_library() {
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kPaperLibraryContent, 0);
  if (!open_named_paper_library(name)) return false;
  // The empty path also clears one remembered for a library in another folder, which would
  // otherwise be tried first at the next start.
  remember_start_paper_library(name.Bytes(), std::string());
  return true;
}

// Three attempts in order: the remembered path, the remembered name in the user's folder, and last
// the default library. Each is made only if the one before it did not open.
bool open_start_paper_library() {
  TQZStringUTF8 fallback;
  ContentsManager::GetContentName(fallback, kPaperLibraryContent, 0);
  // The library of another folder opened last, while the preferences still name it.
  const std::string path = remembered_library_path(kRememberedPaperLibrary);
  if (!path.empty()) {
    // The path counts only while its file name is the one in the preferences. If the path ends in
    // A and the preferences name B, the path is dropped and B is tried.
    const bool named = start_name_of(path) == remembered_start_name();
    FileLocation location{};
    if (named && file_spec_from_path_setting(path.c_str(), &location) &&
        open_library(location.name, location.volume, location.parentId, true)) {
      refresh_paper_selector();
      return true;
    }
    // A library that is gone leaves the shipped one, whose papers are all still there; a path the
    // preferences no longer name gives way to the library they name now.
    remember_start_paper_library(named ? fallback.Bytes() : remembered_start_name(), std::string());
  }
  // Read again here, because the step above may just have replaced the name.
  const TQZStringUTF8 remembered(remembered_start_name());
  // A remembered name equal to the default is skipped, so the same library is not tried twice.
  if (!remembered.Empty() && remembered.Bytes() != fallback.Bytes() && open_named_paper_library(remembered)) return true;
  return open_named_paper_library(fallback);
}

uint8_t& paper_library_modified() {
  static uint8_t modified = 0;
  return modified;
}

namespace {

// The paper's icon, drawn from its grain as the selector shows it; null when it cannot be had.
TbxHandle paper_icon(const unsigned char* name) {
  install_paper_texture(name);
  TbxHandle icon = new_small_pixmap(kPaperThumbnailSize, kPaperThumbnailSize);
  if (!icon) return nullptr;
  const PaperGrainOrigin origin = installed_grain_origin();
  tile_installed_grain(small_pixmap_pixels(icon), kPaperThumbnailSize, kPaperThumbnailSize, origin.row, origin.column);
  return icon;
}

// The length bytes are compared first, which keeps the text comparison within both names. Upper
// and lower case count as different.
bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

}  // namespace

// Works in two passes: the first gives each paper an icon with the same id and name, the second
// removes icons whose paper is gone. Papers whose icon already fits are left alone, so a repeated
// call draws only what is missing.
void update_paper_thumbnails() {
  const int16_t library = paper_library_item().GetRefNum();
  if (library == kNoResourceFile) return;
  ResFileScope scope(library);
  const uint32_t texture_type = library_texture_kind() == 1 ? kWidePaperTextureType : kPaperTextureType;
  const int16_t papers = tbx_count_current_file_resources(texture_type);
  // Loading is switched off around the lookups, which need only ids and names, and put back to
  // this state on each way out, including the early break.
  const bool loading = tbx_resource_loading();
  for (int16_t i = 1; i <= papers; ++i) {
    prep_desired_memory();
    tbx_set_resource_loading(0);
    TbxHandle texture = tbx_find_resource_by_index_in_current_file(texture_type, i);
    if (!texture) {
      tbx_set_resource_loading(loading ? 1 : 0);
      break;
    }
    int16_t id = 0;
    unsigned char name[256] = {};
    tbx_read_resource_info(texture, &id, nullptr, name);
    // The id and the name have been copied by now, so the texture's memory can go before an icon
    // is drawn.
    tbx_release_resource_memory(texture);
    TbxHandle icon = tbx_find_resource_in_current_file(kPaperIconType, id);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (icon) {
      unsigned char icon_name[256] = {};
      tbx_read_resource_info(icon, nullptr, nullptr, icon_name);
      // The same id under another name means that the icon belongs to a different paper, so it is
      // discarded and drawn anew.
      if (same_name(icon_name, name)) continue;
      tbx_detach_resource(icon);
      tbx_free_handle(icon);
    }
    // A paper whose icon cannot be made stays without one, and the next call tries again.
    if (TbxHandle made = paper_icon(name)) {
      tbx_add_resource_to_file(made, kPaperIconType, id, name);
      // Saved while it still belongs to the file, then taken over, so that the handle freed last
      // is one of our own.
      tbx_save_resource(made);
      tbx_take_over_resource(made);
      tbx_free_handle(made);
    }
  }
  prep_desired_memory();
  // Counted downwards, because removing an icon renumbers those after it: once 3 is gone, 4
  // becomes 3, but it has been looked at already.
  for (int16_t j = tbx_count_current_file_resources(kPaperIconType); j >= 1; --j) {
    tbx_set_resource_loading(0);
    TbxHandle icon = tbx_find_resource_by_index_in_current_file(kPaperIconType, j);
    int16_t id = 0;
    if (icon) tbx_read_resource_info(icon, &id, nullptr, nullptr);
    TbxHandle texture = icon ? tbx_find_resource_in_current_file(texture_type, id) : nullptr;
    tbx_set_resource_loading(loading ? 1 : 0);
    if (!icon) continue;
    if (texture) {
      // The texture was looked up only to see whether it exists.
      tbx_release_resource_memory(texture);
      continue;
    }
    tbx_detach_resource(icon);
    tbx_free_handle(icon);
  }
  // Written once; a library that already has the marker is not given a second one.
  if (paper_library_modified() && tbx_count_current_file_resources(kPaperLibraryMarkerType) == 0) {
    static const unsigned char kNoName[] = {0};
    if (TbxHandle marker = tbx_alloc_handle(4)) {
      std::memset(*marker, 0, 4);
      tbx_add_resource_to_file(marker, kPaperLibraryMarkerType, 1, kNoName);
      tbx_save_resource(marker);
      tbx_release_resource_memory(marker);
    }
  }
  // The file's changes are written out first, then the volume's.
  tbx_flush_resource_file(library);
  flush_volume(paper_library_item().GetVolume());
}

// The thumbnails come first, so that the refreshed selector can find the new icons.
void paper_library_changed() {
  update_paper_thumbnails();
  refresh_paper_selector();
  record_current_paper_choice();
  event_change_flags |= kPaperChangedEventFlag;
}

// Returns 0 when the user backs out of the alert or of the file dialog, and 1 otherwise, even if
// the chosen file did not open.
int16_t open_paper_library_command() {
  constexpr int16_t kLabelList = 22, kTextureLabel = 8, kLibraryKind = 1;
  if (paper_library_modified()) {
    unsigned char label[256] = {}, shown[256] = {};
    get_indexed_pstring(label, kLabelList, kTextureLabel);
    // The conversion works in place, so it gets a copy: the stored name must keep its bytes, as
    // open_library compares new names with it.
    std::memcpy(shown, current_paper_library_name(), static_cast<size_t>(current_paper_library_name()[0]) + 1);
    convert_pstring_text(shown, 1);
    tbx_set_alert_params(label, shown, nullptr, nullptr);
    // Answer 2 gives up, 3 hands over to the paper mover without opening anything, and any other
    // goes on to the file dialog.
    switch (show_alert(kModifiedLibraryAlert)) {
      case 2:
        return 0;
      case 3: {
        // The mover starts from the paper library in use.
        CommandInvocation request = performed_invocation();
        papers_pal_paper_mover_command(&request);
        return 1;
      }
      default:
        break;
    }
  }
  int16_t volume = 0;
  uint32_t folder = 0;
  unsigned char name[256] = {};
  if (!choose_library_file(kLibraryKind, &volume, &folder, name)) return 0;
  // After a failure the old library is still in use, so its thumbnails and catalog need no update.
  if (open_paper_library_file(name, volume, folder)) {
    paper_library_changed();
    rebuild_paper_catalog();
  }
  return 1;
}

void close_paper_library() {
  paper_library_item().Close();
  // A zero length byte empties the name. The texture kind and the modified flag keep their values
  // until the next library is opened.
  library_name()[0] = 0;
}
