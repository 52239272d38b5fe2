#include "content/strokes_file.h"

#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "tbx_file.h"
#include "tbx_resource.h"
#include "TbxFileInfo.h"
#include "TbxFileRef.h"

namespace {

int16_t& strokes_ref() {
  static int16_t ref = -1;
  return ref;
}

// The shipped copy carries no type, and copies were once made with the settings file's: such a
// file is given its own, or the library dialogs refuse it once another light library is open.
void keep_strokes_file_type(ContentsManager* contents) {
  PStr255 name = {};
  ContentsManager::GetContentName(name, kStrokesContentKind, 0);
  const int16_t volume = contents->GetFolderVolume(kUserContentFolder);
  const uint32_t folder = contents->GetFolderDirID(kUserContentFolder);
  TbxFileInfo info;
  if (tbx_get_file_info(volume, folder, name, &info) != kTbxNoErr) return;
  if (info.type != 0 && info.type != fourcc("KWST")) return;
  info.type = kStrokesFileType;
  info.creator = kContentsCreator;
  tbx_set_file_info(volume, folder, name, &info);
}

}  // namespace

int16_t strokes_resource_file() {
  if (strokes_ref() != -1) return strokes_ref();
  ContentsManager* contents = ContentsManager::Instance();
  if (contents->GetFolderPath(kUserContentFolder).Empty()) return -1;
  TbxFileRef folder{};
  contents->GetFolderRef(&folder, kUserContentFolder);
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kStrokesContentKind, 0);
  const int16_t saved = tbx_selected_resource_file();
  int16_t ref = open_resource_file_in_folder(&folder, name, 3);
  if (ref == -1) {
    // A new artist starts from the strokes the program ships; without them, from none.
    std::error_code error;
    std::filesystem::copy_file(contents->GetFolderPath(kDefaultContentFolder).Bytes() + name.Bytes(),
                               contents->GetFolderPath(kUserContentFolder).Bytes() + name.Bytes(), error);
    ref = open_resource_file_in_folder(&folder, name, 3);
  }
  if (ref == -1) {
    create_resource_file_in_folder(&folder, name, kStrokesFileType, kContentsCreator);
    ref = open_resource_file_in_folder(&folder, name, 3);
  }
  if (ref != -1) keep_strokes_file_type(contents);
  if (saved != -1) tbx_select_resource_file(saved);
  strokes_ref() = ref;
  return ref;
}

void close_strokes_resource_file() {
  if (strokes_ref() == -1) return;
  tbx_close_resource_file(strokes_ref());
  strokes_ref() = -1;
}
