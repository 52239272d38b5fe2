#include "content/papers/paper_library.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "commands/event_change_flags.h"
#include "content/contents_manager.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_selector.h"
#include "tbx_alert.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kResolveUserCopy = 3;
constexpr uint32_t kPaperChangedFlag = 4;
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

const unsigned char* current_paper_library_name() { return library_name(); }

namespace {

bool open_library(const unsigned char* name, int16_t volume, uint32_t folder, bool writable) {
  if (!name) return false;
  BrisalContents& item = paper_library_item();
  const int16_t open_now = item.GetRefNum();
  const bool same = open_now != -1 && item.GetVolume() == volume && item.GetDirID() == folder &&
                    std::memcmp(name, library_name(), static_cast<size_t>(name[0]) + 1) == 0;
  int16_t ref = open_now;
  if (!same) {
    ResFileScope keep(tbx_selected_resource_file());
    if (writable) ref = open_resource_file(volume, folder, name, kReadWrite);
    if (ref == kNoResourceFile || ref == open_now) ref = open_resource_file(volume, folder, name, kReadOnly);
  }
  if (ref == kNoResourceFile) {
    static const unsigned char kNone[] = {0};
    tbx_set_alert_params(kNone, kNone, kNone, name);
    error_alert(kLibraryOpenFailedAlert);
    return false;
  }
  uint8_t kind = 0;
  if (count_resources_in_file(ref, kPaperTextureType) == 0) {
    if (count_resources_in_file(ref, kWidePaperTextureType) == 0) {
      if (ref != open_now) tbx_close_resource_file(ref);
      error_alert(kLibraryWithoutPapersAlert);
      return false;
    }
    kind = 1;
  }
  library_texture_kind() = kind;
  if (ref != open_now) {
    item.SetRefNum(ref);
    item.Opened(ref, volume, folder);
  }
  const size_t length = std::min<size_t>(name[0], kLibraryNameLimit);
  library_name()[0] = static_cast<unsigned char>(length);
  std::memcpy(library_name() + 1, name + 1, length);
  event_change_flags |= kPaperChangedFlag;
  return true;
}

}  // namespace

bool open_paper_library_file(const unsigned char* name, int16_t volume, uint32_t folder) {
  return open_library(name, volume, folder, false);
}

bool open_default_paper_library() {
  ContentsManager* contents = ContentsManager::Instance();
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kPaperLibraryContent, 0);
  if (name.Empty()) return false;
  BrisalContents& item = paper_library_item();
  if (item.Folder().Empty()) item.SetFolder(contents->GetFolderPath(kDefaultContentFolder));
  item.Resolve(name, kResolveUserCopy, false);
  if (item.Location().Empty()) return false;
  FileLocation location;
  const std::string path = item.Location().Bytes() + name.Bytes();
  // A program installed without its papers starts with none, the selector empty.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    refresh_paper_selector();
    return false;
  }
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != kTbxNoErr) return false;
  // The user's own copy also keeps the papers' grain settings between runs.
  const bool opened = open_library(location.name, location.volume, location.parentId, true);
  refresh_paper_selector();
  return opened;
}

void close_paper_library() {
  paper_library_item().Close();
  library_name()[0] = 0;
}
