/*
 * Loads a whole text file into one block and hands out its lines. text_file_load fills the single
 * g_reader, text_file_next_line moves its position towards the end, text_file_rewind sets it back
 * to the start, and text_file_close frees the block. A load overwrites g_reader without freeing
 * what it held, so each loaded file must be closed before the next load.
 */
#include "app/text/text_file_reader.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/file_choosing.h"
#include "app/files/file_references.h"
#include "app/text/pstring_helpers.h"
#include "rip.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "TbxCatalogInfo.h"
#include "Tiles/tile_manager.h"

namespace {

// Room the tile engine is asked to leave beyond the file itself.
constexpr uint64_t kTextFileMemoryMargin = 256000;
constexpr int8_t kReadPermission = 1;
constexpr uint32_t kTextFileType = fourcc("TEXT");

TextFileReader g_reader;

int32_t file_size(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  FileRef ref;
  if (fsref_make(volume, folder_id, name, &ref) != kTbxNoErr) return 0;
  TbxCatalogInfo info{};
  if (tbx_get_catalog_info(&ref, kTbxCatInfoDataSizes, &info, nullptr, nullptr) != kTbxNoErr) return 0;
  // Capped one below INT32_MAX so that the size + 1 bytes allocated for the text and its NUL
  // cannot overflow.
  return info.dataLogicalSize > uint64_t(INT32_MAX - 1) ? INT32_MAX - 1 : int32_t(info.dataLogicalSize);
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int16_t text_file_load(unsigned char* name, int16_t* volume_io, uint32_t* folder_io, const unsigned char* prompt,
                       uint32_t type, FolderRef* remembered, bool exact) {
  if (prompt != nullptr) {
    uint32_t types[2] = {type, 0};
    int16_t count = 1;
    if (!exact) {
      types[0] = kTextFileType;
      // When type is itself 'TEXT' the list keeps one entry instead of naming it twice.
      if (type != kTextFileType) types[count++] = type;
    }
    FileLocation chosen;
    uint32_t chosen_type = 0;
    if (!choose_open_file_spec(&chosen, &chosen_type, prompt, count, types, remembered)) return kTextFileCancelled;
    pstring_copy(name, chosen.name);
    *volume_io = chosen.volume;
    *folder_io = chosen.parentId;
  }
  const int16_t volume = *volume_io;
  const uint32_t folder_id = *folder_io;
  const int32_t size = file_size(name, volume, folder_id);
  if (!RIP_instance().GetTileManager().memory_prep(uint64_t(size) + kTextFileMemoryMargin)) return kTextFileNoMemory;
  char* block = tbx_alloc_block(size + 1);
  if (block == nullptr) return kTextFileNoMemory;
  // Recorded before the file is opened, so that text_file_close can free the block if opening
  // fails.
  g_reader = TextFileReader{block, size, block + size, block};
  block[size] = '\0';

  int16_t file = 0;
  if (tbx_open_data_fork(volume, folder_id, name, kReadPermission, &file) != kTbxNoErr) return kTextFileNotOpened;
  int32_t count = size;
  tbx_read_file(file, &count, block);
  tbx_close_file(file);
  return kTextFileLoaded;
}

int16_t text_file_next_line(char* out, int32_t out_size) {
  if (g_reader.position == nullptr || g_reader.position >= g_reader.end) return 1;
  char* line_end = std::find_if(g_reader.position, g_reader.end, is_line_end);
  // Skips the whole run of line ends: "a\r\n\r\nb" gives "a" and then "b", with no empty line
  // between.
  char* next = std::find_if_not(line_end, g_reader.end, is_line_end);
  const size_t length = size_t(line_end - g_reader.position);
  if (out != nullptr && out_size > 0) {
    // One byte is kept for the NUL: a 10-character line with out_size 8 yields 7 characters. The
    // rest is lost, since the position moves past the full line either way.
    const size_t copied = std::min(length, size_t(out_size - 1));
    std::memcpy(out, g_reader.position, copied);
    out[copied] = '\0';
  }
  g_reader.position = next;
  return 0;
}

void text_file_rewind() { g_reader.position = g_reader.buffer; }

void text_file_close() {
  if (g_reader.buffer != nullptr) tbx_free_block(g_reader.buffer);
  // With the pointers null again, a second close frees nothing and text_file_next_line reports the
  // end.
  g_reader = TextFileReader{};
}

const TextFileReader& text_file_reader() { return g_reader; }
