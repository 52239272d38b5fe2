#include "content/strokes_file.h"

#include <filesystem>
#include <string>

#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "tbx_resource.h"
#include "TbxFileRef.h"

namespace {

int16_t& strokes_ref() {
  static int16_t ref = -1;
  return ref;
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
  if (saved != -1) tbx_select_resource_file(saved);
  strokes_ref() = ref;
  return ref;
}

void close_strokes_resource_file() {
  if (strokes_ref() == -1) return;
  tbx_close_resource_file(strokes_ref());
  strokes_ref() = -1;
}
