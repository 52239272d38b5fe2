/*
 * Converts between the file layer's ways of naming a file (volume, folder id and length-prefixed
 * name, or a FileRef) and UTF-8 path strings, and does small jobs on files named either way.
 * Locations go through location_path, which also copes with files not yet created, and then
 * ref_path, which asks the file layer for the text. The path conversions leave their outputs
 * untouched when they return false. The only state kept between calls is the pair of folders that
 * choose_folder_once remembers.
 */
#include "files/file_paths.h"

#include <cstring>
#include <string>

#include "app/files/file_references.h"
#include "app/text/text_conversions.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "kernel_paths.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "tbx_stdfile.h"
#include "TbxFileInfo.h"

namespace {

constexpr int32_t kRefPathLimit = 1024;
constexpr int32_t kFolderPathLimit = 5001;

bool ends_with_separator(const std::string& s) { return !s.empty() && s.back() == kPathSeparator; }

// The first byte is the length and the text follows, so the bytes 3, 'a', 'b', 'c' give "abc". The
// bytes are copied without conversion, and null gives an empty string.
std::string name_bytes(const unsigned char* name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// A folder's path comes back with a closing separator and a file's without one, so callers can
// tell them apart or append a name.
bool ref_path(const FileRef& ref, std::string& out, int32_t limit) {
  std::string buffer(static_cast<size_t>(limit), '\0');
  if (tbx_ref_to_path(&ref, buffer.data(), limit) != 0) return false;
  // The file layer answers in the system code page; the program's paths are UTF-8.
  out = plat::path_from_ansi(buffer.c_str());
  uint8_t folder = 0;
  // A failed node query is not an error: the path is then returned without the added separator.
  if (fsref_get_node_info(&ref, nullptr, &folder) == 0 && folder && !ends_with_separator(out)) out += kPathSeparator;
  return true;
}

// The convert flag matters only for a file that does not exist yet; an existing file's path comes
// whole from the file layer.
bool location_path(TQZStringUTF8& out, const FileLocation& location, bool convert) {
  FileRef ref;
  const TbxResult made = tbx_file_spec_to_ref(&location, &ref);
  std::string path;
  if (made == 0) {
    if (!ref_path(ref, path, kRefPathLimit)) return false;
    out = TQZStringUTF8(path);
    return true;
  }
  // Only "not found" leaves a folder worth resolving; any other error ends the attempt.
  if (made != kFileNotFoundErr) return false;
  // A file that does not exist yet: its folder's path and its name.
  FileLocation folder_location = location;
  // An empty name makes the copy stand for the folder itself, while the caller's location keeps
  // the name appended below.
  folder_location.name[0] = 0;
  FileRef folder;
  if (tbx_file_spec_to_ref(&folder_location, &folder) != 0 || !ref_path(folder, path, kFolderPathLimit)) return false;
  if (!ends_with_separator(path)) path += kPathSeparator;
  if (convert) {
    TQZStringUTF8 name;
    name.FromPPtr(location.name);
    out = TQZStringUTF8(path) + name;
  } else {
    out = TQZStringUTF8(path + name_bytes(location.name));
  }
  return true;
}

// Slot 0 serves purpose 0 and slot 1 every other purpose.
FileRef g_chosen_folders[2];
bool g_folder_chosen[2] = {false, false};

}  // namespace

bool path_from_file_spec(TQZStringUTF8& out, const FileLocation& location) { return location_path(out, location, false); }

bool path_from_file_spec_converted(TQZStringUTF8& out, const FileLocation& location) { return location_path(out, location, true); }

// A name longer than the location can hold is cut to kTbxFileLocationNameMax bytes; a null or
// empty name gives the folder's own path.
bool path_from_folder_and_name(TQZStringUTF8& out, int16_t volume, uint32_t folder_id, const unsigned char* name) {
  FileLocation location;
  location.volume = volume;
  location.parentId = folder_id;
  const int n = name ? std::min<int>(name[0], kTbxFileLocationNameMax) : 0;
  location.name[0] = static_cast<unsigned char>(n);
  if (n) std::memcpy(location.name + 1, name + 1, static_cast<size_t>(n));
  return path_from_file_spec(out, location);
}

bool folder_and_name_of_file_spec(TQZStringUTF8& folder, TQZStringUTF8& name, int16_t volume, uint32_t folder_id,
                                  const unsigned char* file_name) {
  TQZStringUTF8 path;
  if (!path_from_folder_and_name(path, volume, folder_id, file_name)) return false;
  TQZFile* f = TQZFile::Create(path);
  if (!f) return false;
  folder = TQZFile::JustPathFromPathName(f->GetFullPath());
  name = f->GetName();
  // Both strings are taken before this call, as the file object must not be used after it.
  f->Dispose();
  return true;
}

bool path_from_file_ref(TQZStringUTF8& out, const FileRef& ref) {
  std::string path;
  if (!ref_path(ref, path, kRefPathLimit)) return false;
  out = TQZStringUTF8(path);
  return true;
}

// The name is appended without checking that it exists. With "/" as separator, folder "a/b" and
// name "c" give "a/b/c", or "a/b/c/" when a trailing separator is asked for.
bool path_in_folder_ref(const FileRef& folder, const TQZStringUTF8& name, TQZStringUTF8& out, bool trailing_separator) {
  std::string path;
  if (!ref_path(folder, path, kFolderPathLimit)) return false;
  if (!ends_with_separator(path)) path += kPathSeparator;
  path += static_cast<std::string>(name);
  if (trailing_separator) path += kPathSeparator;
  out = TQZStringUTF8(path);
  return true;
}

// The closing separator stays in the result. A path with no separator is returned whole, here and
// in file_name_of_path.
TQZStringUTF8 folder_part_of_path(const TQZStringUTF8& path) {
  const std::string p = path;
  const size_t at = p.rfind(kPathSeparator);
  return at == std::string::npos ? path : TQZStringUTF8(p.substr(0, at + 1));
}

// A path that ends in a separator gives an empty name.
TQZStringUTF8 file_name_of_path(const TQZStringUTF8& path) {
  const std::string p = path;
  const size_t at = p.rfind(kPathSeparator);
  return at == std::string::npos ? path : TQZStringUTF8(p.substr(at + 1));
}

bool file_spec_to_c_path(const FileLocation& location, char* buffer, int32_t size) {
  TQZStringUTF8 path;
  if (!buffer || !path_from_file_spec(path, location)) return false;
  const std::string p = path;
  // The size includes the terminating zero: a path of 10 bytes needs a buffer of at least 11. A
  // path that does not fit is refused, not cut.
  if (static_cast<int32_t>(p.size()) >= size) return false;
  std::memcpy(buffer, p.c_str(), p.size() + 1);
  return true;
}

// The file layer takes UTF-16 and a length in 16-bit units, so a character beyond 0xFFFF counts as
// two.
TbxResult make_file_ref_in_folder(const FileRef& folder, const TQZStringUTF8& name, FileRef* out) {
  const std::wstring wide = name;
  std::u16string units;
  for (wchar_t c : wide) {
    if (c > 0xFFFF) {
      // Where wchar_t is wider than 16 bits, such a character is split into a surrogate pair:
      // 0x1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
      const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return tbx_make_ref_in_folder(&folder, static_cast<int32_t>(units.size()),
                                reinterpret_cast<const uint16_t*>(units.data()), out);
}

void set_file_type_and_creator(const FileLocation& location, uint32_t type, uint32_t creator) {
  TbxFileInfo info;
  // The info is read first so that fields other than type and creator are written back as read.
  tbx_get_file_info(&location, &info);
  info.type = type;
  info.creator = creator;
  tbx_set_file_info(&location, &info);
}

// A file that does not exist is quietly left alone.
void delete_file_at_path(const TQZStringUTF8& path) {
  TQZFile* f = TQZFile::Create(path);
  if (!f) return;
  if (f->Exists()) f->Delete(0);
  f->Dispose();
}

void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name) {
  // No separator is put between the two parts, so the folder path has to bring its own.
  path = ContentsManager::Instance()->GetFolderPath(kUserContentFolder) + name;
}

// Asks the user until a folder is chosen for the slot, then answers from memory. A failed or
// cancelled choice returns false with an empty FileRef, and the next call asks again.
bool choose_folder_once(FileRef* out, int16_t purpose) {
  const int k = purpose == 0 ? 0 : 1;
  if (!g_folder_chosen[k]) {
    FileRef chosen;
    if (tbx_choose_folder(nullptr, &chosen) == 0) {
      g_chosen_folders[k] = chosen;
      g_folder_chosen[k] = true;
    }
  }
  if (out) *out = g_folder_chosen[k] ? g_chosen_folders[k] : FileRef{};
  return g_folder_chosen[k];
}

