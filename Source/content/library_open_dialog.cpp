#include "content/library_open_dialog.h"

#include <cstring>

#include "app/dialogs/file_choosing.h"
#include "app/text/string_lists.h"
#include "files/saved_sf_state.h"
#include "tbx_basics.h"

namespace {

constexpr int16_t kPromptList = 400;

constexpr LibraryFileKind kLibraryFileKinds[] = {
    {1, {fourcc("KWPP"), 0}, 148},
    {2, {fourcc("KWPF"), 0}, 149},
    {3, {fourcc("KWBL"), fourcc("JPRE")}, 143},
    {4, {fourcc("J4SD"), fourcc("KWSE")}, 151},
    {5, {fourcc("PICD"), 0}, 144},
    {6, {fourcc("KWGZ"), fourcc("JPRE")}, 145},
    {7, {fourcc("KWWZ"), fourcc("JPRE")}, 152},
    {8, {fourcc("KWLZ"), fourcc("JPRE")}, 146},
    {9, {fourcc("PATL"), 0}, 150},
    {10, {fourcc("NOZL"), 0}, 147},
};

}  // namespace

const LibraryFileKind* library_file_kind(int16_t kind) {
  for (const LibraryFileKind& row : kLibraryFileKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

bool choose_library_file(int16_t kind, int16_t* volume, uint32_t* folder, unsigned char* name) {
  const LibraryFileKind* row = library_file_kind(kind);
  if (!row || !volume || !folder || !name) return false;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kPromptList, row->prompt_item);
  const int16_t type_count = row->file_types[1] ? 2 : 1;
  // The slot and the dialog's remembered folder share one layout: folder id, negated volume.
  static_assert(sizeof(SavedFolderSlot) == sizeof(FolderRef));
  auto* remembered = reinterpret_cast<FolderRef*>(SavedSFState::Instance()->Folder(kind));
  FileLocation chosen;
  uint32_t type = 0;
  if (!choose_open_file_spec(&chosen, &type, prompt[0] ? prompt : nullptr, type_count, row->file_types, remembered))
    return false;
  *volume = chosen.volume;
  *folder = chosen.parentId;
  std::memcpy(name, chosen.name, sizeof chosen.name);
  return true;
}
