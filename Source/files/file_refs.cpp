/*
 * Joins folder path and name as they stand, putting no separator between.
 */
#include "files/file_refs.h"

#include "content/contents_manager.h"

void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name) {
  path = ContentsManager::Instance()->GetFolderPath(kUserContentFolder) + name;
}
