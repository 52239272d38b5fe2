/*
 * Converts the reference's stored path and asks the file system whether a separator must follow
 * it.
 */
#include "files/file_ref_paths.h"

#include <sys/stat.h>

#include <string>

#include "kernel_paths.h"

int path_from_file_ref(TQZStringUTF8& path, const TbxFileRef* ref) {
  if (!ref || ref->path[0] == 0) return 0;
  std::string full = plat::path_from_ansi(ref->path);
  if (full.empty()) return 0;
  struct stat st;
  // A path that stat cannot find stays without the separator.
  if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && full.back() != '/') full += '/';
  path = TQZStringUTF8(full);
  return 1;
}
