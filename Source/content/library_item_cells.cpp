/*
 * Turns the top-level item records of a library file into selector cells, and resamples library
 * pictures to a wanted size. fill_library_selector empties the selector and runs add_library_cells
 * over both of the folder's libraries; a cell keeps its record's place and a plain pointer to the
 * file, so cells must not outlive the library they came from. Record and thumbnail handles are
 * freed here once their bytes are copied. Resampling pulls and pushes single rows through two
 * callbacks, which keep their position in a RowContext.
 */
#include "content/library_item_cells.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "content/library_entry_stamp.h"
#include "content/library_folders.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "effects/resample_rows.h"
#include "palettes/small_pixmap.h"
#include "PicDB/picture_database.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kCellSide = 30;
constexpr int32_t kLargestSide = 8191;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// Record bodies come in the machine's order.
uint32_t get32(const unsigned char* p) {
  uint32_t v;
  // Copied rather than cast, since a field inside a record body need not be aligned for a 32-bit
  // read.
  std::memcpy(&v, p, 4);
  return v;
}

// The callbacks get no row number, so the counter supplies it: a context serves one pass from the
// top row down, and a second pass needs a fresh one.
struct RowContext {
  IPictureDatabase* db;
  int16_t columns;
  int32_t row = 0;
};

void read_row(void* context, uint32_t* out) {
  auto* c = static_cast<RowContext*>(context);
  c->db->pb_get(static_cast<int16_t>(c->row++), 0, c->columns, out);
}

int16_t write_row(void* context, const uint32_t* pixels) {
  auto* c = static_cast<RowContext*>(context);
  c->db->pb_put(static_cast<int16_t>(c->row++), 0, c->columns, pixels);
  return 0;
}

}  // namespace

void add_library_cells(CDropDownListControl& selector, ItemLibraryFile* file) {
  if (!file || file->header.items <= 0) return;
  prep_desired_memory();
  rewind_library_records(file);
  int32_t attempted = 0;
  uint32_t type = 0;
  ItemRef where;
  // Only top-level items with a usable thumbnail count towards the header's number, even if their
  // cell cannot be made; the walk also ends when the records run out.
  while (attempted < file->header.items) {
    TbxHandle record = next_library_record(file, &type, &where);
    if (!record) break;
    const auto* body = reinterpret_cast<const unsigned char*>(*record);
    if (type != kItemRecordType || !(get32(body + kItemFlagsAt) & kItemTopLevel)) {
      tbx_free_handle(record);
      continue;
    }
    const ItemRef thumbnail_ref{static_cast<int32_t>(get32(body + kItemThumbnailRefAt)),
                                get32(body + kItemThumbnailRefAt + 4)};
    uint32_t thumbnail_type = 0;
    TbxHandle thumbnail = thumbnail_ref.block >= 0 ? read_library_record(file, thumbnail_ref, &thumbnail_type) : nullptr;
    // The size is checked because the pixel copy below trusts the thumbnail to be complete.
    if (!thumbnail || thumbnail_type != kThumbnailRecordType || tbx_get_handle_size(thumbnail) < kItemThumbnailBytes) {
      if (thumbnail) tbx_free_handle(thumbnail);
      tbx_free_handle(record);
      continue;
    }
    ++attempted;
    TbxHandle pixmap = new_small_pixmap(kCellSide, kCellSide);
    auto* cell = pixmap ? new (std::nothrow) LibraryItemCell() : nullptr;
    if (cell) {
      const auto* pixels = reinterpret_cast<const uint32_t*>(*thumbnail);
      uint32_t* into = small_pixmap_pixels(pixmap);
      // Skips the border: row 0 starts at pixel 1 x 32 + 1 = 33 of the thumbnail, and row 29 at 30
      // x 32 + 1 = 961, ending at 990.
      for (int16_t row = 0; row < kCellSide; ++row)
        std::memcpy(into + row * kCellSide, pixels + (row + 1) * kItemThumbnailSide + 1, kCellSide * sizeof(uint32_t));
      cell->icon = pixmap;
      // The name starts with its length byte, which is capped so that a larger value cannot carry
      // the copy past the limit.
      const unsigned char length = std::min<unsigned char>(body[kItemNameAt], kItemNameLimit);
      cell->name[0] = length;
      std::memcpy(cell->name + 1, body + kItemNameAt + 1, length);
      cell->reference = where;
      cell->library = file;
      selector.cells.push_back(cell);
    } else if (pixmap) {
      tbx_free_handle(pixmap);
    }
    tbx_free_handle(thumbnail);
    tbx_free_handle(record);
  }
}

void fill_library_selector(CDropDownListControl& selector, PortfolioFolder& folder) {
  selector.DeleteCells();
  // Taken before the libraries are fetched, because GetSecondLibrary and GetFirstLibrary each make
  // their slot current.
  ItemLibraryFile* current = folder.GetCurrentLibrary();
  add_library_cells(selector, folder.GetSecondLibrary());
  add_library_cells(selector, folder.GetFirstLibrary());
  // With no former library, or one that is in neither slot, the second slot becomes current.
  if (!folder.SelectLibraryOf(current)) folder.GetSecondLibrary();
  selector.cell_count = static_cast<int32_t>(selector.cells.size());
  // The unsigned comparison catches negative indexes too: -1 becomes 4294967295 and is reset to 0.
  if (selector.cell_count != 0 &&
      static_cast<uint32_t>(selector.selected_index) >= static_cast<uint32_t>(selector.cell_count))
    selector.selected_index = 0;
}

LibraryItemCell* library_cell_at(CDropDownListControl* selector, int32_t index) {
  // Both limits are tested because cell_count is only brought up to date by fill_library_selector,
  // while add_library_cells lengthens the vector alone.
  if (!selector || index < 0 || index >= selector->cell_count ||
      static_cast<size_t>(index) >= selector->cells.size())
    return nullptr;
  return static_cast<LibraryItemCell*>(selector->cells[static_cast<size_t>(index)]);
}

LibraryItemCell* selected_library_cell(CDropDownListControl* selector) {
  return selector ? library_cell_at(selector, selector->selected_index) : nullptr;
}

void resample_picture_into(picture* from, picture* to) {
  RowContext in{from->plane_database(plane_colour), from->width};
  RowContext out{to->plane_database(plane_colour), to->width};
  if (!in.db || !out.db) return;
  resample_image_rows(true, from->height, from->width, to->height, to->width, read_row, &in, write_row, &out, false,
                      kResampleColour, 0.0, 0.0);
}

int32_t scale_16_16(int32_t value, int32_t scale) {
  // Adding 0x8000 rounds halves upwards: 5 at scale 0x8000 (one half) gives 163840 + 32768 =
  // 196608, which shifts down to 3. The 64-bit product keeps large values from overflowing before
  // the shift.
  return static_cast<int32_t>((static_cast<int64_t>(value) * scale + 0x8000) >> 16);
}

picture* scaled_library_picture(picture* source, int16_t height, int16_t width) {
  if (!source) return nullptr;
  height = static_cast<int16_t>(std::clamp<int32_t>(height, 1, kLargestSide));
  width = static_cast<int16_t>(std::clamp<int32_t>(width, 1, kLargestSide));
  ITileManager::instance().memory_prep(static_cast<uint64_t>(height) * width * 4);
  layer* scaled = create_layer(height, width, kOpaqueBlack);
  if (!scaled) return nullptr;
  // Checked here because resample_picture_into returns silently when a plane is missing, which
  // would leave a plain black layer as the result.
  if (!source->plane_database(plane_colour) || !scaled->plane_database(plane_colour)) {
    release_cruiser(scaled);
    return nullptr;
  }
  resample_picture_into(source, scaled);
  // The item's name, flags and layer settings come along; its place is the new size's.
  copy_item_fields(scaled, source);
  // Set after the field copy, so the new size's place stands whatever the copy brought along.
  scaled->origin_h = 0;
  scaled->origin_v = 0;
  scaled->bounds = ShortRect{0, 0, height, width};
  return scaled;
}

uint64_t library_item_stamp(ItemLibraryFile* file, ItemRef where) {
  if (!file || where.block < 0) return 0;
  uint32_t type = 0;
  TbxHandle record = read_library_record(file, where, &type);
  if (!record) return 0;
  // The file's address goes into the stamp, so stamps compare only while that library stays open.
  const uint64_t stamp =
      library_entry_stamp({reinterpret_cast<intptr_t>(file), where.block, where.offset, type}, *record,
                          static_cast<size_t>(tbx_get_handle_size(record)));
  tbx_free_handle(record);
  return stamp;
}
