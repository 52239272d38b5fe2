/*
 * Looks up file types in a table and converts remembered folders to and from length-prefixed
 * paths. Both folder directions negate the volume, so a FolderRef always holds the opposite sign
 * of what the layer uses.
 */
#include "app/files/folder_refs.h"

#include <cctype>
#include <cstring>

#include "app/frame/winmain.h"
#include "kernel_files.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "TbxFolderLookupBlock.h"

namespace {

constexpr size_t kExtensionMax = 255;

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  // Equal only if both texts ended together, so "TIF" does not match "TIFF".
  return *a == *b;
}

bool has_drive_letter(const unsigned char* path) {
  return path[0] >= 2 && std::isalpha(path[1]) && path[2] == ':';
}

}  // namespace

const char* file_type_extension(const uint32_t* type, uint8_t alternative) {
  if (!type) return nullptr;
  // An entry of type 0 ends the table, so type 0 is never found; file_type_from_extension
  // therefore treats it as unknown.
  for (const TbxFileTypeEntry* e = file_type_table(); e->type != 0; ++e)
    if (e->type == *type) return alternative ? e->alternativeName : e->extension;
  return nullptr;
}

void file_type_from_extension(const TQZStringUTF8& name, uint32_t* type) {
  if (!type || file_type_extension(type, 0)) return;
  unsigned char pname[256];
  name.ToPPtr(pname);
  const int length = pname[0];
  if (length < 3) return;
  // The last dot counts: "photo.tif" has length 9 and its dot at 6, giving "TIF". Without a dot,
  // or with one at the very end, the type stays.
  int dot = length;
  while (dot >= 1 && pname[dot] != '.') --dot;
  if (dot < 1 || dot == length) return;
  char extension[kExtensionMax + 1] = {};
  int n = 0;
  for (int i = dot + 1; i <= length; ++i) extension[n++] = static_cast<char>(std::toupper(pname[i]));
  for (const TbxFileTypeEntry* e = file_type_table(); e->type != 0; ++e) {
    if (equal_ignoring_case(e->extension, extension) || (e->alternativeName[0] && equal_ignoring_case(e->alternativeName, extension))) {
      *type = e->type;
      return;
    }
  }
}

void folder_path_from_ref(const FolderRef* folder, unsigned char* out) {
  std::memset(out, 0, 256);
  if (!folder || folder->volume == 0) return;
  char path[256] = {};
  if (tbx_folder_path(folder->folderId, static_cast<int16_t>(-folder->volume), path, sizeof path) != 0) return;
  size_t n = std::strlen(path);
  // A path of 254 characters still fits, as the added separator brings it to 255, the most a
  // length byte can hold.
  if (n >= 255) return;  // no room for the separator: nothing half made is handed out
  std::memcpy(out + 1, path, n);
  if (n == 0 || path[n - 1] != TQZFile::fgSeparator) out[1 + n++] = static_cast<unsigned char>(TQZFile::fgSeparator);
  out[0] = static_cast<unsigned char>(n);
}

int32_t folder_ref_from_path(FolderRef* folder, const unsigned char* path) {
  // Cleared first, so that the early returns below leave nothing remembered.
  folder->folderId = 0;
  folder->volume = 0;
  if (!path || path[0] == 0) return 0;
  char native[256] = {};
  // At most 255 bytes go into 256 zeroed ones, so the text stays terminated.
  std::memcpy(native, path + 1, path[0]);
  TbxFolderLookupBlock lookup;
  tbx_pb_begin_folder_lookup(&lookup);
  if (has_drive_letter(path)) {
    const char root[4] = {native[0], ':', TQZFile::fgSeparator, 0};
    UINT drive = GetDriveTypeA(root);
    if (drive != DRIVE_FIXED && drive != DRIVE_REMOTE) return static_cast<int32_t>(drive);
  }
  TbxFolderLookupBlock named;
  named.path = native;
  if (TbxResult r = tbx_pb_folder_from_path(&named)) return r;
  // The same block serves both calls, its path cleared in between; the identifiers are copied out
  // only after both succeed.
  named.path = nullptr;
  if (TbxResult r = tbx_pb_folder_info(&named)) return r;
  folder->folderId = named.folderId;
  folder->volume = static_cast<int16_t>(-named.volume);
  return tbx_pb_end_folder_lookup(&lookup);
}
