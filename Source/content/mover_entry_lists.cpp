/*
 * Lists script entries and floater items for the mover and fetches their thumbnails as small
 * pixmaps. Both builders free the old list, gather names and hand them with an item count to
 * make_mover_list. The cells keep nothing but the name, so the thumbnail functions search the
 * library again by name when a cell is drawn. Every pixmap returned here belongs to the caller.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "content/image_portfolio.h"
#include "content/item_library_file.h"
#include "content/mover_lists.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kBusyCursor = 4;

// The directory row of the script that the player has open from this library, or -1.
int16_t open_script_row(const ScriptLibrary* library) {
  // The row means something only within its own library, so a script played from another library
  // gives -1 and nothing is left out of the list.
  const PlaybackNode* node = playback_stack();
  if (!library || !node || !node->session) return -1;
  const ScriptSession* session = node->session;
  return session->library == library ? session->item_index : -1;
}

// The top-level items of the file, by name, in file order.
void add_floater_names(ItemLibraryFile* file, std::vector<std::vector<unsigned char>>* names) {
  if (!file) return;
  // Reading goes on from where the file was last left, so without the rewind the earlier records
  // would be missed.
  rewind_library_records(file);
  uint32_t type = 0;
  ItemRef where;
  while (TbxHandle record = next_library_record(file, &type, &where)) {
    const auto* body = reinterpret_cast<const unsigned char*>(*record);
    uint32_t flags = 0;
    // A name takes a length byte and up to kItemNameLimit characters, so the record must be longer
    // than kItemNameAt + kItemNameLimit for the copy below to stay inside it. Shorter records are
    // skipped.
    if (type == kItemRecordType && tbx_get_handle_size(record) > kItemNameAt + kItemNameLimit) {
      std::memcpy(&flags, body + kItemFlagsAt, sizeof flags);  // record bodies come in the machine's order
      if (flags & kItemTopLevel) {
        // A length byte above the limit is cut to it, which keeps the copy within the size checked
        // above.
        const unsigned char length = std::min<unsigned char>(body[kItemNameAt], kItemNameLimit);
        names->emplace_back(body + kItemNameAt + 1, body + kItemNameAt + 1 + length);
      }
    }
    // Each record is a handle of its own and is freed whether or not its name was taken.
    tbx_free_handle(record);
  }
}

// A small pixmap of the 32-bit pixels, rows of columns each; null without memory.
TbxHandle pixmap_of(const uint32_t* pixels, int16_t rows, int16_t columns) {
  // The caller must have made sure that rows x columns x 4 bytes can be read from the pixels, as
  // nothing is checked here.
  TbxHandle small = new_small_pixmap(rows, columns);
  if (!small) return nullptr;
  std::memcpy(small_pixmap_pixels(small), pixels, static_cast<size_t>(rows) * columns * 4);
  return small;
}

}  // namespace

// The name is turned into a directory row first; an unknown name gives a negative row, and an
// entry without a thumbnail ends here before any block is allocated.
TbxHandle script_entry_thumbnail(ScriptLibrary* scripts, const unsigned char* name) {
  if (!scripts) return nullptr;
  const int16_t row = script_library_find_entry(scripts, pstr_bytes(name));
  std::string ignored;
  bool has_thumbnail = false;
  if (row < 0 || !script_library_item_name_and_thumbnail(scripts, row, &ignored, &has_thumbnail) || !has_thumbnail)
    return nullptr;
  std::vector<uint8_t> block;
  try {
    block.assign(kThumbnailBytes, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  read_script_thumbnail(scripts, row, &block);
  // The slot's rectangle comes first, then the rows of pixels.
  std::vector<uint32_t> pixels(static_cast<size_t>(kThumbnailSide) * kThumbnailSide);
  // At 64 x 64 this copies 16384 bytes from byte 8 on, so the block must hold at least 16392.
  std::memcpy(pixels.data(), block.data() + 8, pixels.size() * 4);
  return pixmap_of(pixels.data(), kThumbnailSide, kThumbnailSide);
}

// Only the current resource file is searched, so the caller makes the library current first, as
// draw_library_cell does.
TbxHandle script_resource_thumbnail(int16_t id) {
  TbxHandle stored = tbx_find_resource_in_current_file(kScriptThumbnailType, id);
  if (!stored || !load_resource_with_room(stored)) return nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*stored);
  // The stored bytes are copied into a vector before widening, so the resource's memory can be
  // released straight afterwards.
  const std::vector<uint8_t> wide =
      widen_script_thumbnail(std::vector<uint8_t>(bytes, bytes + std::max<int32_t>(0, tbx_get_handle_size(stored))));
  tbx_release_resource_memory(stored);
  if (wide.size() < sizeof(ShortRect)) return nullptr;
  ShortRect bounds{};
  std::memcpy(&bounds, wide.data(), sizeof bounds);
  const auto rows = static_cast<int16_t>(bounds.bottom - bounds.top);
  const auto columns = static_cast<int16_t>(bounds.right - bounds.left);
  // A negative side counts as 0, which keeps the product from wrapping to a huge size. Bounds of
  // 64 x 64 need 8 + 4 x 4096 = 16392 bytes, and a shorter block is refused.
  const size_t pixels = static_cast<size_t>(std::max<int16_t>(rows, 0)) * std::max<int16_t>(columns, 0);
  if (wide.size() < sizeof bounds + 4 * pixels) return nullptr;
  return pixmap_of(reinterpret_cast<const uint32_t*>(wide.data() + sizeof bounds), rows, columns);
}

// The first library that has a thumbnail under the name settles the result; the second is asked
// only when the first is null or has none.
TbxHandle library_item_thumbnail_pixmap(ItemLibraryFile* first, ItemLibraryFile* second, const unsigned char* name) {
  for (ItemLibraryFile* l : {first, second}) {
    if (!l) continue;
    TbxHandle pixels = library_item_thumbnail(l, name);
    if (!pixels) continue;
    // The size is checked before the pixels are read: 32 x 32 pixels of 4 bytes take 4096 bytes.
    TbxHandle small = tbx_get_handle_size(pixels) >= kItemThumbnailBytes
                          ? pixmap_of(reinterpret_cast<const uint32_t*>(*pixels), kItemThumbnailSide, kItemThumbnailSide)
                          : nullptr;
    tbx_free_handle(pixels);
    return small;
  }
  return nullptr;
}


TbxListHandle build_script_entry_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                      ScriptLibrary* scripts, const ShortRect& rect, int16_t side,
                                      TbxListDefProc cell_procedure) {
  // The old handle is dead from here on, even when null is returned, so the caller must replace it
  // with the result.
  if (old_list) tbx_list_free(old_list);
  const bool has_library = library != -1 && scripts;
  std::vector<std::vector<unsigned char>> names;
  int32_t count = 0;
  if (has_library) {
    const int16_t open_row = open_script_row(scripts);
    count = count_script_library_items(scripts);
    // The open script gets no name below, so it must not be counted either: 10 entries with one
    // open give 9 names and rows for 9.
    if (open_row >= 0) --count;
    // k numbers the items while row is the place in the directory; the two can differ, and the
    // open script is compared by row. A negative row ends the list.
    for (int16_t k = 0;; ++k) {
      const int16_t row = script_library_row_of_item(scripts, k);
      if (row < 0) break;
      if (row == open_row) continue;
      std::string name;
      script_library_item_name(scripts, row, &name);
      names.emplace_back(name.begin(), name.end());
    }
  }
  return make_mover_list(window, names, std::max(count, 0), has_library, rect, side, cell_procedure);
}

TbxListHandle build_floater_list(TbxWindowRecord* window, TbxListHandle old_list, int16_t library,
                                 ItemLibraryFile* first, ItemLibraryFile* second, const ShortRect& rect, int16_t side,
                                 TbxListDefProc cell_procedure) {
  // make_mover_list puts the arrow back on each of its return paths, so the busy cursor needs no
  // reset here.
  set_cursor_by_id(kBusyCursor, 1);
  if (old_list) tbx_list_free(old_list);
  const bool has_library = library != -1 && first;
  std::vector<std::vector<unsigned char>> names;
  int32_t count = 0;
  if (has_library) {
    // The count comes from the file headers but the names only from top-level records, so where
    // the headers count more, the last cells stay without a name and are drawn white.
    count = first->header.items + (second ? second->header.items : 0);
    add_floater_names(first, &names);
    add_floater_names(second, &names);
  }
  return make_mover_list(window, names, std::max(count, 0), has_library, rect, side, cell_procedure);
}

// Libraries are compared by address. Null is turned away first, because it would match any of the
// five that happened to be null itself.
bool is_palette_library(const ItemLibraryFile* library) {
  if (!library) return false;
  const ItemLibraryFile* kept[] = {image_portfolio_items(), pattern_library_first_file(),
                                   pattern_library_second_file(), nozzle_library_first_file(),
                                   nozzle_library_second_file()};
  return std::find(std::begin(kept), std::end(kept), library) != std::end(kept);
}
