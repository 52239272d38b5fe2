/*
 * Finds the library files of one signature in a folder and opens one of them, with all the work
 * done in the constructor. A given library name takes a direct route that opens that file without
 * a search and leaves the list of names empty. Otherwise the folder is walked, matching files are
 * collected, a default library is made if nothing matched, and the first name is opened. The
 * destructor closes the library that was opened.
 */
#include "content/portfolio_folder.h"

#include <algorithm>
#include <memory>

#include "app/files/folder_refs.h"
#include "app/files/resource_files.h"
#include "files/file_paths.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "tbx_file.h"

namespace {

// Text beyond 255 bytes is cut, because the length has to fit in the one leading byte; out needs
// room for 256 bytes.
void to_pstring(const std::string& text, unsigned char* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  text.copy(reinterpret_cast<char*>(out) + 1, n);
}

bool is_default_name(const std::string& name, const unsigned char* default_name) {
  return default_name && default_name[0] && name.size() == default_name[0] &&
         name.compare(0, name.size(), reinterpret_cast<const char*>(default_name + 1), default_name[0]) == 0;
}

}  // namespace

portfolio_folder::portfolio_folder(const unsigned char* sub_folder, int16_t at_volume, uint32_t at_folder,
                                   uint32_t signature, const unsigned char* default_name,
                                   const unsigned char* library_name) {
  if (library_name && library_name[0]) {
    FileLocation location;
    // Any nonzero result, not-found included, ends here with library null and volume and folder_id
    // still 0.
    if (tbx_make_fsspec(at_volume, at_folder, library_name, &location) != 0) return;
    volume = location.volume;
    folder_id = location.parentId;
    library = open_item_library(location.name, volume, folder_id);
    return;
  }
  if (!sub_folder) return;
  TQZStringUTF8 folder;
  if (!path_from_folder_and_name(folder, at_volume, at_folder, sub_folder)) return;
  const std::string base = std::string(folder.Bytes()) + "/";
  std::unique_ptr<TQZFile> entry(TQZFile::Create(folder));
  std::unique_ptr<TQZFileIterator> files(TQZFileIterator::Create(folder, nullptr, false));
  if (files && entry) {
    TQZFile& file = *entry;
    for (bool more = files->First(&file); more; more = files->Next(&file)) {
      if (file.IsFolder()) continue;
      uint32_t type = 0;
      int16_t file_volume = 0;
      uint32_t file_folder = 0;
      unsigned char name[256] = {};
      const std::string path(file.GetFullPath().Bytes());
      if (tbx_path_to_typed_file_location(path.c_str(), &type, &file_volume, &file_folder, name) != 0) continue;
      file_type_from_extension(file.GetName(), &type);
      // A workspace brought in from an archive, which keeps no file types, holds its library under
      // the default name without a type: that file is the library, and carries its type again.
      if (type == 0 && is_default_name(file.GetName().Bytes(), default_name)) {
        TQZFileInfo info;
        file.GetFileInfo(&info);
        info.type = signature;
        info.creator = kLibraryCreator;
        file.SetFileInfo(info);
        type = signature;
      }
      if (type != signature) continue;
      names.emplace_back(file.GetName().Bytes());
      // The first match fixes the volume and folder; later matches add just their names.
      if (volume == 0 && folder_id == 0) {
        volume = file_volume;
        folder_id = file_folder;
      }
    }
  }
  if (names.empty() && default_name && default_name[0]) {
    const std::string name(reinterpret_cast<const char*>(default_name + 1), default_name[0]);
    FileLocation place;
    FileLocation existing;
    // The file is expected to be missing, so not-found still counts as a usable place. The next
    // check must also say not-found: if a file of another type already bears the default name,
    // nothing is made over it.
    const TbxResult placed = tbx_path_to_file_location((base + name).c_str(), &place, nullptr);
    if ((placed == 0 || placed == kTbxFileNotFoundErr) &&
        tbx_make_fsspec(place.volume, place.parentId, default_name, &existing) == kTbxFileNotFoundErr &&
        create_item_library(default_name, place.volume, place.parentId, signature)) {
      names.push_back(name);
      volume = place.volume;
      folder_id = place.parentId;
    }
  }
  if (names.empty()) return;
  unsigned char first[256] = {};
  to_pstring(names.front(), first);
  FileLocation location;
  // When this lookup or the opening fails, library stays null although names is filled, so callers
  // have to test the pointer and not the list.
  if (tbx_make_fsspec(volume, folder_id, first, &location) == 0) library = open_item_library(location.name, volume, folder_id);
}

portfolio_folder::~portfolio_folder() {
  if (library) close_item_library(library);
}
