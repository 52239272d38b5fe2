#include "content/library_item_files.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {
constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 3;
constexpr int16_t kResolveUserCopy = 3;
}  // namespace

bool open_library_item_file(BrisalContents& item, int16_t content_kind, int16_t cannot_open_error) {
  if (item.GetRefNum() != kNoResourceFile) return true;
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, content_kind, 0);
  if (name.Empty()) return false;
  ContentsManager* contents = ContentsManager::Instance();
  if (item.Folder().Empty()) item.SetFolder(contents->GetFolderPath(kDefaultContentFolder));
  if (item.Resolve(name, kResolveUserCopy, false) != 0) return false;
  const std::string path = item.Location().Bytes() + name.Bytes();
  FileLocation location;
  if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != kTbxNoErr) return false;
  ResFileScope keep(tbx_selected_resource_file());
  int16_t ref = open_resource_file(location.volume, location.parentId, location.name, kReadWrite);
  if (ref == kNoResourceFile) ref = open_resource_file(location.volume, location.parentId, location.name, kReadOnly);
  if (ref == kNoResourceFile) {
    error_alert(cannot_open_error);
    return false;
  }
  item.SetRefNum(ref);
  item.Opened(ref, location.volume, location.parentId);
  return true;
}

TbxHandle find_named_resource_unloaded(uint32_t type, const unsigned char* name) {
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  TbxHandle found = tbx_find_named_resource_in_current_file(type, name);
  tbx_set_resource_loading(loading ? 1 : 0);
  return found;
}

int16_t unused_library_item_id(uint32_t item_type, uint32_t icon_type, int16_t lowest) {
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  const auto taken = [&](int16_t id) {
    return tbx_find_resource_in_current_file(item_type, id) || tbx_find_resource_in_current_file(icon_type, id);
  };
  int16_t id = tbx_unused_resource_id_in_current_file(item_type);
  if (id < lowest || taken(id)) {
    // The layer is not asked again and again: the first free id from the lowest one on.
    id = lowest;
    while (id < INT16_MAX && taken(id)) ++id;
  }
  tbx_set_resource_loading(loading ? 1 : 0);
  return id;
}
