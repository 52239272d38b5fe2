#include "Framework/Win/PresetsPath.h"

#include <sys/stat.h>

#include "content/contents_manager.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

std::wstring user_presets_path(const std::wstring& name) {
  ContentsManager* contents = ContentsManager::Instance();
  TQZStringUTF8 folder_name;
  contents->GetContentName(folder_name, kPresetsFolderKind, 0);
  return utf8_to_w(contents->GetFolderPath(kUserContentFolder).Bytes() + folder_name.Bytes() +
                   "/") +
         name;
}

void preset_file_path(std::wstring& name) {
  if (name.empty()) return;
  const std::wstring full = user_presets_path(name);
  struct stat st;
  if (::stat(w_to_utf8(full).c_str(), &st) == 0 && S_ISREG(st.st_mode)) name = full;
}

}  // namespace Vantyr::Brisal::Framework
