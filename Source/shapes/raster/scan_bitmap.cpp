/*
 * Fills in ScanBitmap records of two kinds: those that own a budgeted block, and those that only
 * describe pixels held elsewhere. The setup routines store the geometry first and then work out
 * the row steps from it, so that row() finds an image row whichever way memory runs. The valid and
 * owns_memory flags decide later whether release_scan_bitmap frees anything.
 */
#include "shapes/raster/scan_bitmap.h"

#include <cstdlib>
#include <cstring>

#include "shapes/raster/budget_memory.h"
#include "shapes/raster/numeric_routines.h"

namespace {

// Row content, tail and steps from the pixel geometry already stored.
void derive_row_layout(ScanBitmap& b) {
  // Needs row_bytes, width, depth, bytes_per_pixel and top_down already set. For 10 pixels of 4
  // bytes in rows of 48, the content is 40 and the tail 8; the step after the content is 8
  // top-down and −88 bottom-up.
  b.row_content = b.bytes_per_pixel * b.width;
  b.row_tail = b.row_bytes - b.row_content;
  b.row_step = b.depth == 0 ? 0 : (b.top_down ? b.row_bytes : -b.row_bytes);
  b.step_after_content = b.depth == 0 ? 0 : b.row_step - b.row_content;
}

void alloc_owned(ScanBitmap& b, const IntRect& r, int32_t bytes_per_pixel) {
  b.valid = 0;
  b.pixels = nullptr;
  // Both sizes are taken as signed 16-bit values.
  const int32_t width = static_cast<int16_t>(r.right - r.left);
  const int32_t height = static_cast<int16_t>(r.bottom - r.top);
  b.pixels = static_cast<uint8_t*>(budget_alloc(width * height * bytes_per_pixel));
  b.row_bytes = width * bytes_per_pixel;
  b.width = width;
  b.height = std::abs(height);
  b.depth = b.storage_depth = bytes_per_pixel * 8;
  b.bytes_per_pixel = bytes_per_pixel;
  b.top_down = 1;
  derive_row_layout(b);
  b.valid = 1;
  b.owns_memory = 1;
}

}  // namespace

void clear_scan_bitmap(ScanBitmap& bitmap) {
  bitmap.pixels = nullptr;
  bitmap.valid = 0;
  bitmap.owns_memory = 0;
}

void release_scan_bitmap(ScanBitmap& bitmap) {
  // The pixel test covers a valid record whose allocation failed, as budget_free takes no null.
  // Pointer and flags stay set, so release a record once, unless it is cleared or set up again.
  if (bitmap.valid && bitmap.owns_memory && bitmap.pixels) budget_free(bitmap.pixels);
}

void alloc_coverage_bitmap(ScanBitmap& bitmap, const IntRect& r) { alloc_owned(bitmap, r, 1); }

void alloc_pixel_bitmap(ScanBitmap& bitmap, const IntRect& r) { alloc_owned(bitmap, r, 4); }

void scan_bitmap_view(const ScanBitmap& source, const IntRect& frame, const IntRect& area, ScanBitmap& view) {
  IntRect r = area;
  int_rect_offset(r, -frame.left, -frame.top);
  // In a bottom-up buffer the view's first row in memory is the lowest row of the area. With a
  // source 100 rows high and an area of rows 10 to 30, that is memory row 70, which holds image
  // row 29.
  const int32_t memory_row = source.top_down ? r.top : source.height - r.bottom;
  view.pixels = source.pixels + int64_t{r.left} * source.bytes_per_pixel + int64_t{memory_row} * source.row_bytes;
  view.row_bytes = source.row_bytes;
  view.depth = view.storage_depth = source.depth;
  view.bytes_per_pixel = source.bytes_per_pixel;
  view.top_down = source.top_down;
  // An inverted area becomes a valid view without rows or columns, so loops over it do nothing.
  const bool empty = int_rect_empty(r);
  view.width = empty ? 0 : static_cast<int16_t>(r.right - r.left);
  view.height = empty ? 0 : std::abs(static_cast<int16_t>(r.bottom - r.top));
  derive_row_layout(view);
  view.valid = 1;
  view.owns_memory = 0;
}

void fill_scan_bitmap(ScanBitmap& bitmap, uint8_t value) {
  for (int32_t y = 0; y < bitmap.height; ++y) std::memset(bitmap.row(y), value, static_cast<size_t>(bitmap.width));
}

void copy_scan_bitmap(const ScanBitmap& source, ScanBitmap& destination) {
  const int32_t rows = source.height, width = source.width;
  if (rows <= 0 || width <= 0) return;
  const uint8_t* first = source.row(0);
  const uint8_t* last_end = source.row(rows - 1) + width;
  uint8_t* to = destination.row(0);
  // The address range that is touched: with a negative step the last image row is the lowest in
  // memory.
  const uint8_t* low = source.row_step >= 0 ? first : source.row(rows - 1);
  const uint8_t* high = source.row_step >= 0 ? last_end : first + width;
  const uint8_t* to_high = destination.row_step >= 0 ? destination.row(rows - 1) + width : to + width;
  const uint8_t* to_low = destination.row_step >= 0 ? to : destination.row(rows - 1);
  const bool overlap = low < to_high && to_low < high;
  if (source.row_step == destination.row_step && overlap && first < to) {
    // Destination rows lie after the source rows they receive: backwards, so that no source byte
    // is overwritten before it is read.
    for (int32_t y = rows - 1; y >= 0; --y) std::memmove(destination.row(y), source.row(y), static_cast<size_t>(width));
    return;
  }
  // memmove, because a source row and the row it goes to may themselves overlap.
  for (int32_t y = 0; y < rows; ++y) std::memmove(destination.row(y), source.row(y), static_cast<size_t>(width));
}

void fill_pixel_bitmap(ScanBitmap& bitmap, uint32_t value) {
  // The count is in pixels, not bytes, and passes as 16 bits.
  for (int32_t y = 0; y < bitmap.height; ++y)
    fill_words(bitmap.pixel_row(y), static_cast<uint16_t>(bitmap.width), value);
}

void share_scan_bitmap(ScanBitmap& bitmap, const ScanBitmap* other) {
  // Pixels the record owned before are not freed here, so release them first. Without a valid
  // source only the two flags change and the other fields keep their old values. A shared record
  // must not outlive the pixels of other.
  bitmap.valid = 0;
  if (other && other->valid) {
    bitmap.pixels = other->pixels;
    bitmap.row_bytes = other->row_bytes;
    bitmap.width = other->width;
    bitmap.depth = other->depth;
    bitmap.storage_depth = other->storage_depth;
    bitmap.bytes_per_pixel = other->bytes_per_pixel;
    bitmap.height = std::abs(other->height);
    bitmap.top_down = other->top_down ? 1 : 0;
    bitmap.row_content = bitmap.width * bitmap.bytes_per_pixel;
    bitmap.row_tail = bitmap.row_bytes - bitmap.row_content;
    bitmap.row_step = bitmap.storage_depth ? (bitmap.top_down ? bitmap.row_bytes : -bitmap.row_bytes) : 0;
    bitmap.step_after_content = bitmap.storage_depth ? bitmap.row_step - bitmap.row_content : 0;
    bitmap.valid = 1;
  }
  bitmap.owns_memory = 0;
}

void delete_scan_bitmap_owner(ScanBitmap* bitmap) {
  if (!bitmap) return;
  // ScanBitmap has no destructor, so delete alone would leave owned pixels allocated.
  release_scan_bitmap(*bitmap);
  delete bitmap;
}

void describe_pixel_buffer(ScanBitmap& bitmap, void* pixels, int32_t width, int32_t height, int32_t row_bytes) {
  // The caller keeps the buffer and must hold it for as long as the record is used.
  bitmap.pixels = static_cast<uint8_t*>(pixels);
  bitmap.row_bytes = row_bytes;
  bitmap.width = width;
  bitmap.height = std::abs(height);
  bitmap.depth = bitmap.storage_depth = 32;
  bitmap.bytes_per_pixel = 4;
  bitmap.top_down = 1;
  derive_row_layout(bitmap);
  bitmap.valid = 1;
  bitmap.owns_memory = 0;
}
