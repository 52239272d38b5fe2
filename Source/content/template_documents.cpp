/*
 * Gathers template documents from two folders into one list shared by the whole program. A rescan
 * empties that list, gets each folder's path, and walks the folder's files with a callback that
 * appends an entry for each RIFF file. The callback receives only a file name and a folder number,
 * so it works out the folder again to build the full path. Sorting comes last, once both folders
 * have added their entries.
 */
#include "content/template_documents.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/files/file_references.h"
#include "app/files/folder_refs.h"
#include "content/BrisalContents.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"
#include "QZFile.h"
#include "tbx_basics.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_text.h"

namespace {

// The documents folder's content kind: its default name is the templates folder's name.
constexpr int16_t kDocumentsFolderKind = 21;
// Also the answer for a null buffer, an empty folder or item name, or a path too long for the
// buffer.
constexpr int16_t kFolderMissing = -43;

// Refuses a long path instead of cutting it: with the final zero counted, 1023 bytes is the
// longest that fits. On refusal the buffer is left untouched.
bool copy_path(const std::string& path, char* buffer) {
  if (path.size() >= static_cast<size_t>(kTemplateFolderPathBytes)) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

void pstring_of(const char* text, unsigned char* out) {
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text, n);
}

bool ends_with_upper(const std::string& upper, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return upper.size() >= n && upper.compare(upper.size() - n, n, suffix) == 0;
}

}  // namespace

std::vector<TemplateEntry>& template_list() {
  static std::vector<TemplateEntry> templates;
  return templates;
}

// Any value other than kTemplateFolderA takes the second branch. The buffer can hold a path even
// when the result is not 0.
int16_t template_folder_path(char* buffer, int16_t which) {
  if (!buffer) return kFolderMissing;
  buffer[0] = 0;
  ContentsManager* contents = ContentsManager::Instance();
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kDocumentsFolderKind, 0);
  if (which == kTemplateFolderA) {
    const TQZStringUTF8 support = contents->GetFolderPath(kSupportContentFolder);
    if (support.Empty() || name.Empty()) return kFolderMissing;
    const std::string folder = support.Bytes() + name.Bytes();
    if (!copy_path(plat::ansi_from_path(folder), buffer)) return kFolderMissing;
    // The test uses the path as it was before conversion to the code page, not the text in the
    // buffer.
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? 0 : kFolderMissing;
  }
  // The user's copy in the workspace's folder, made from the program's own when there is one.
  BrisalContents documents;
  documents.SetFolder(contents->GetFolderPath(kProgramContentFolder));
  const int16_t result = documents.Resolve(name, 3, true);
  if (!copy_path(plat::ansi_from_path(documents.Location().Bytes() + name.Bytes()), buffer)) return kFolderMissing;
  return result;
}

void for_each_file_of_types(const char* folder, int16_t count, const uint32_t* types,
                            void (*callback)(const unsigned char* name, int16_t flag), int16_t flag) {
  if (!folder || !callback) return;
  TbxHandle listing = nullptr;
  int32_t entries = 0;
  uint8_t unused = 0;
  if (fsref_list_folder(folder, &listing, &entries, &unused) != 0 || !listing) {
    if (listing) tbx_free_handle(listing);
    return;
  }
  for (int32_t i = 0; i < entries; ++i) {
    const char* path = *listing + static_cast<size_t>(i) * kTbxFileRefSize;
    uint32_t type = 0;
    int16_t volume = 0;
    uint32_t folder_id = 0;
    unsigned char name[256] = {};
    if (count <= 0 || tbx_path_to_typed_file_location(path, &type, &volume, &folder_id, name) != 0) continue;
    TbxFileRef ref{};
    uint8_t is_folder = 0;
    if (tbx_path_to_file_ref(path, &ref, &is_folder) != 0 || is_folder) continue;
    TQZStringUTF8 text;
    text.FromPPtr(name);
    // The type found above is only a starting value; the extension can replace it before the
    // comparison.
    file_type_from_extension(text, &type);
    for (int16_t t = 0; t < count; ++t) {
      if (types[t] == type) {
        callback(name, flag);
        // One call per file, even if the type is listed twice.
        break;
      }
    }
  }
  tbx_free_handle(listing);
}

// An entry is added even when its file cannot be confirmed; its path then stays empty.
void add_template_entry(const unsigned char* name, int16_t which) {
  if (!name) return;
  TemplateEntry entry;
  std::memcpy(entry.name, name + 1, std::min<size_t>(name[0], sizeof entry.name - 1));
  if (std::strchr(entry.name, '?')) return;
  char folder[kTemplateFolderPathBytes] = {};
  if (template_folder_path(folder, which) == 0) {
    const std::string file = plat::path_from_ansi((std::string(folder) + TQZFile::fgSeparator + entry.name).c_str());
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      const std::string full = plat::ansi_from_path(std::filesystem::absolute(file, error).lexically_normal().string());
      // copy writes no final zero; the zero-filled array supplies it, hence the limit of 259
      // bytes.
      full.copy(entry.path, std::min(full.size(), sizeof entry.path - 1));
    }
  }
  std::string upper(entry.name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t length = upper.size();
  // The path above already has the full name, so only the shown name is shortened: "Card.rif" has
  // 8 bytes and is cut at 4. A file called just ".rif" keeps its name.
  if (length > 4 && ends_with_upper(upper, ".RIF"))
    entry.name[length - 4] = 0;
  else if (length > 5 && ends_with_upper(upper, ".RIFF"))
    entry.name[length - 5] = 0;
  template_list().push_back(entry);
}

// Equal names give 0 both ways, as std::sort requires.
int16_t compare_template_names(const TemplateEntry& a, const TemplateEntry& b) {
  unsigned char pa[256], pb[256];
  pstring_of(a.name, pa);
  pstring_of(b.name, pb);
  return tbx_compare_pstr_order(pa, pb) < 0 ? 1 : 0;
}

void rescan_template_documents() {
  std::vector<TemplateEntry>& list = template_list();
  list.clear();
  const uint32_t types[1] = {fourcc("RIFF")};
  for (int16_t which : {kTemplateFolderA, kTemplateFolderB}) {
    char folder[kTemplateFolderPathBytes] = {};
    // The result is ignored; a written path is enough to try a listing.
    template_folder_path(folder, which);
    if (folder[0]) for_each_file_of_types(folder, 1, types, add_template_entry, which);
  }
  std::sort(list.begin(), list.end(),
            [](const TemplateEntry& a, const TemplateEntry& b) { return compare_template_names(a, b) == 1; });
}

char* abbreviate_middle(char* text, uint32_t limit) {
  if (!text || limit <= 17) return text;
  const size_t length = std::strlen(text);
  if (length <= limit) return text;
  // With limit 20 the tail is 8 and the head 9, so 9 + 3 + 8 = 20 bytes.
  const size_t tail = (limit - 3) / 2;
  const size_t head = limit - tail - 3;
  // The two ranges may overlap, hence memmove; the extra byte carries the final zero.
  std::memmove(text + head + 3, text + length - tail, tail + 1);
  std::memcpy(text + head, "...", 3);
  return text;
}
