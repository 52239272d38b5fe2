#include "files/file_refs.h"

#include <sys/stat.h>

#include <cstring>

#include "QZCharset.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"

int32_t path_from_file_ref(TQZStringUTF8& path, const TbxFileRef& ref) {
  std::string posix = plat::path_from_ansi(std::string(ref.path, strnlen(ref.path, sizeof ref.path)).c_str());
  if (posix.empty()) return 0;
  struct stat st;
  if (::stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && posix.back() != '/') posix += '/';
  path = TQZStringUTF8(posix);
  return 1;
}

void make_file_ref_in_folder(TbxFileRef* ref, const TbxFileRef& folder, const std::wstring& name) {
  TQZStringUTF8 folder_path;
  if (!ref || !path_from_file_ref(folder_path, folder)) return;
  std::string posix = folder_path.Bytes();
  if (posix.back() != '/') posix += '/';
  std::string native = plat::ansi_from_path(posix + w_to_utf8(name));
  if (native.size() >= sizeof ref->path) return;
  *ref = TbxFileRef{};
  native.copy(ref->path, native.size());
}

void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name) {
  path = ContentsManager::Instance()->GetFolderPath(kUserContentFolder) + name;
}
