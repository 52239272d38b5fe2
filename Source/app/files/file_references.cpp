/*
 * Answers questions about files by way of FileRef, the form that the other forms are converted to
 * and from. The catalog queries share one wrapper, ask only for the fields they need and copy
 * results out after success. Names are converted to length-prefixed system-code-page text, and
 * folder listings come from a Win32 search whose entries are gathered in small batches and
 * appended to a memory handle.
 */
#include "app/files/file_references.h"

#include <cstring>
#include <string>

#include "kernel_files.h"
#include "QZCharset.h"
#include "QZFile.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "TbxCatalogInfo.h"
#include "TbxMakeRefBlock.h"
#include "win32_strings.h"

namespace {

constexpr int kListingSlots = 3;
constexpr size_t kSearchPatternSize = 260;

TbxResult catalog(const FileRef* ref, uint32_t which, TbxCatalogInfo* info, FileLocation* location = nullptr,
                  FileRef* parent = nullptr) {
  return tbx_get_catalog_info(ref, which, info, location, parent);
}

// Cuts a system-code-page text to max bytes without splitting a double-byte character.
size_t whole_characters(const std::string& text, size_t max) {
  if (text.size() <= max) return text.size();
  if (!QZIsJapanSystem()) return max;
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = qz::is_double_byte_lead(uint8_t(text[n])) ? 2 : 1;
    if (n + step > max) break;
    n += step;
  }
  return n;
}

}  // namespace

TbxResult fsref_make(int16_t volume, uint32_t folder_id, const unsigned char* name, FileRef* out) {
  if (out == nullptr) return kTbxParamErr;
  TbxMakeRefBlock block;
  block.volume = volume;
  block.folderId = folder_id;
  block.name = name;
  block.ref = out;
  return tbx_make_file_ref(&block);
}

TbxResult fsref_get_volume(const FileRef* ref, int16_t* volume) {
  if (volume == nullptr) return kTbxParamErr;
  TbxCatalogInfo info;
  const TbxResult result = catalog(ref, kTbxCatInfoVolume, &info);
  if (result == kTbxNoErr) *volume = info.volume;
  return result;
}

TbxResult fsref_get_parent_dir_id(const FileRef* ref, uint32_t* folder_id) {
  if (folder_id == nullptr) return kTbxParamErr;
  TbxCatalogInfo info;
  const TbxResult result = catalog(ref, kTbxCatInfoParentId, &info);
  if (result == kTbxNoErr) *folder_id = info.parentId;
  return result;
}

TbxResult fsref_get_node_info(const FileRef* ref, uint32_t* node_id, uint8_t* is_folder) {
  // With both outputs null the mask is 0, and the call only yields its result code.
  const uint32_t which = (node_id != nullptr ? kTbxCatInfoNodeId : 0) | (is_folder != nullptr ? kTbxCatInfoNodeFlags : 0);
  TbxCatalogInfo info;
  const TbxResult result = catalog(ref, which, &info);
  if (result != kTbxNoErr) return result;
  if (node_id != nullptr) *node_id = info.nodeId;
  if (is_folder != nullptr) *is_folder = (info.nodeFlags & kTbxNodeIsFolder) != 0 ? 1 : 0;
  return result;
}

TbxResult fsref_get_parent(const FileRef* ref, FileRef* parent) {
  if (parent == nullptr) return kTbxParamErr;
  TbxCatalogInfo info;
  const TbxResult result = catalog(ref, kTbxCatInfoNodeId, &info, nullptr, parent);
  // The node id is requested only to recognise a root folder; whatever the call stored in parent
  // is then overwritten.
  if (result == kTbxNoErr && info.nodeId == kTbxRootFolderId) *parent = FileRef{};
  return result;
}

bool file_ref_exists(const FileRef* ref) {
  TbxCatalogInfo info;
  // Any failure counts as not existing, not just a missing file.
  return catalog(ref, kTbxCatInfoNone, &info) == kTbxNoErr;
}

bool file_is_read_only(const char* path) {
  const DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file or null
  // path would pass as read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

TbxResult file_location_from_fsref(const FileRef* ref, FileLocation* out) {
  if (out == nullptr) return kTbxParamErr;
  TbxCatalogInfo info;
  return catalog(ref, kTbxCatInfoNone, &info, out);
}

TbxResult file_spec_from_path(const char* path, FileLocation* out, uint8_t* is_folder) {
  if (out == nullptr) return kTbxParamErr;
  FileRef ref;
  const TbxResult result = tbx_path_to_file_ref(path, &ref, is_folder);
  if (result != kTbxNoErr) return result;
  return file_location_from_fsref(&ref, out);
}

TbxResult fsref_make_path(int16_t volume, uint32_t folder_id, const unsigned char* name, char* out,
                          int32_t size) {
  if (out == nullptr) return kTbxParamErr;
  FileRef ref;
  const TbxResult result = fsref_make(volume, folder_id, name, &ref);
  if (result != kTbxNoErr) return result;
  return tbx_file_ref_to_path(&ref, out, size);
}

TbxResult unicode_name_to_pstring(int32_t count, const char16_t* text, const void*, unsigned char* out) {
  if (text == nullptr || out == nullptr || count < 0) return kTbxParamErr;
  // This limits UTF-16 units, not bytes: 255 units can still become up to 510 bytes in a
  // double-byte code page, hence the later cut to 255.
  if (count >= 256) return kNameTooLongErr;
  const std::wstring wide = plat::from_utf16(std::u16string_view(text, size_t(count)));
  std::string bytes;
  // WideCharToMultiByte fails on a length of 0, so an empty name skips it. Otherwise the first
  // call measures and the second fills; with an explicit length no terminator is counted.
  if (!wide.empty()) {
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    bytes.resize(size_t(needed > 0 ? needed : 0));
    if (needed > 0)
      WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), bytes.data(), needed, nullptr, nullptr);
  }
  const size_t n = whole_characters(bytes, 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, bytes.data(), n);
  return kTbxNoErr;
}

TbxResult fsref_list_folder(const char* folder, TbxHandle* out, int32_t* count, uint8_t* flag) {
  if (folder == nullptr || out == nullptr || count == nullptr || flag == nullptr) return kTbxParamErr;
  // Once allocated, the handle goes to the caller before the search starts, so every later return,
  // errors included, leaves it for the caller to dispose of.
  TbxHandle handle = tbx_alloc_handle(0);
  if (handle == nullptr) return kTbxMemFullErr;
  *out = handle;
  *flag = 0;
  *count = 0;

  const char separator = TQZFile::fgSeparator;
  const size_t folder_length = std::strlen(folder);
  const bool ends_with_separator = folder_length > 0 && folder[folder_length - 1] == separator;
  std::string pattern(folder);
  pattern += ends_with_separator ? "*" : std::string(1, separator) + "*";
  // The limit includes the terminator, so the longest pattern searched has 259 characters.
  if (pattern.size() >= kSearchPatternSize) return kFileNotFoundErr;

  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return kFileNotFoundErr;

  static_assert(sizeof(FileRef) == kTbxFileRefSize);
  // Entries are appended three at a time: a folder of seven grows the handle by 3, 3 and 1
  // references.
  FileRef slots[kListingSlots];
  int filled = 0;
  // The count moves only after a successful append, so it matches what the handle holds even when
  // a later batch fails.
  auto flush = [&]() -> TbxResult {
    if (filled == 0) return kTbxNoErr;
    tbx_append_to_handle(handle, slots, int32_t(filled * sizeof(FileRef)));
    const TbxResult result = tbx_last_memory_result();
    if (result != kTbxNoErr) return result;
    *count += filled;
    filled = 0;
    return kTbxNoErr;
  };

  do {
    if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0) continue;
    std::string path = std::string(folder) + separator + entry.cFileName;
    // A path as long as the reference leaves no room for its terminator; such an entry is skipped
    // without an error and is not counted.
    if (path.size() >= sizeof(FileRef)) continue;  // no reference can hold it
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        !path.empty() && path.back() == separator)
      path.pop_back();
    FileRef& slot = slots[filled++];
    // Slots are reused between batches, so clearing keeps the tail of a longer earlier path out of
    // the handle.
    slot = FileRef{};
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    if (filled == kListingSlots) {
      const TbxResult result = flush();
      if (result != kTbxNoErr) {
        FindClose(search);
        return result;
      }
    }
  } while (FindNextFileA(search, &entry));

  // Appends the one or two entries left from an unfinished batch; the result is held so that the
  // search is closed first.
  const TbxResult result = flush();
  FindClose(search);
  return result;
}
