// The one description of a rectangular pixel buffer that the outline code, the glyph cache, text
// rendering and the palette drawing pass around: 8-bit coverage masks and 32-bit colour pixels,
// either owned (from the budgeted blocks) or a view into another buffer. Views are cheap values
// made on the stack; every stack record starts with clear_scan_bitmap and ends with
// release_scan_bitmap on every way out.
#pragma once

#include <cstdint>

#include "shapes/raster/int_rect.h"

struct ScanBitmap {
  uint8_t* pixels = nullptr;  // the first row in memory
  int32_t row_bytes = 0;      // positive
  int32_t width = 0;
  int32_t height = 0;         // kept positive
  int32_t depth = 0;          // 8 coverage, 32 colour; 0 a buffer without rows
  int32_t storage_depth = 0;  // always equal to depth
  int32_t bytes_per_pixel = 0;
  int32_t top_down = 0;       // 1: the first row in memory is the top row
  int32_t row_tail = 0;       // row bytes − bytes per pixel × width
  int32_t row_content = 0;    // bytes per pixel × width
  int32_t row_step = 0;       // from one image row to the next one down
  int32_t step_after_content = 0;
  uint8_t valid = 0;
  uint8_t owns_memory = 0;

  // Image row y (0 at the top), whichever way the rows lie in memory.
  uint8_t* row(int32_t y) const {
    const int64_t top = top_down ? 0 : int64_t{1 - height} * row_step;
    return pixels + top + int64_t{y} * row_step;
  }
  uint32_t* pixel_row(int32_t y) const { return reinterpret_cast<uint32_t*>(row(y)); }
};

void clear_scan_bitmap(ScanBitmap& bitmap);
// Frees owned pixels; the record is not otherwise changed.
void release_scan_bitmap(ScanBitmap& bitmap);
// An owned, top-down 8-bit buffer of the rectangle's size, not cleared. When memory is short the
// pixels are null with the record set up all the same: callers test the pixels.
void alloc_coverage_bitmap(ScanBitmap& bitmap, const IntRect& r);
// view describes the part of source under area, frame being where source lies in the same
// coordinates; area lies inside frame.
void scan_bitmap_view(const ScanBitmap& source, const IntRect& frame, const IntRect& area, ScanBitmap& view);
// The first width bytes of every row (8-bit buffers).
void fill_scan_bitmap(ScanBitmap& bitmap, uint8_t value);
// width bytes of each source row into destination, top to top; overlapping buffers are safe.
void copy_scan_bitmap(const ScanBitmap& source, ScanBitmap& destination);

// An owned, top-down 32-bit buffer of the rectangle's size, not cleared; null pixels as above.
void alloc_pixel_bitmap(ScanBitmap& bitmap, const IntRect& r);
void fill_pixel_bitmap(ScanBitmap& bitmap, uint32_t value);
// bitmap describes other's pixels without owning them; invalid when other is null or invalid.
void share_scan_bitmap(ScanBitmap& bitmap, const ScanBitmap* other);
// For a record made with new: frees owned pixels, then the record.
void delete_scan_bitmap_owner(ScanBitmap* bitmap);

// Describes a caller's top-down 32-bit pixels (row_bytes apart) without owning them.
void describe_pixel_buffer(ScanBitmap& bitmap, void* pixels, int32_t width, int32_t height, int32_t row_bytes);
