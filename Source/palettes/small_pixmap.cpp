/*
 * Builds 32-bit pictures as a bounds header and pixels in one relocatable block, and draws with
 * them. A new picture goes through alloc_with_room, which has the tile engine free memory first.
 * To draw, the block is locked and its pixel address put into a temporary pixel map header; the
 * address is cleared again before that header is disposed of, because the pixels belong to the
 * block. SmallPixmapPort holds this arrangement for its whole life, while
 * draw_small_pixmap_dithered holds it for one copy.
 */
#include "palettes/small_pixmap.h"

#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap_faults.h"

#include <algorithm>
#include <cstring>

#include "Tiles/tile_manager.h"
#include "app/graphics/pixmaps.h"
#include "document/tree/document_changes.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "TbxCGrafPort.h"

namespace {

// Needs a handle whose data is present. The address is fetched on each use because the block can
// move between calls.
SmallPixmapHeader* header(TbxHandle p) { return reinterpret_cast<SmallPixmapHeader*>(*p); }

}  // namespace

// A block of the size, once the tile engine has made room for it; its memory comes back to the
// engine's desired free amount afterwards.
TbxHandle alloc_with_room(int32_t bytes) {
  // Asked through the replaceable table, so a refusal can be provoked; the heap is then not tried.
  if (!small_pixmap_faults().memory_prep(static_cast<uint64_t>(bytes))) return nullptr;
  TbxHandle block = tbx_alloc_handle_clear(bytes);
  if (block) prep_desired_memory();
  return block;
}

TbxHandle new_small_pixmap(int16_t rows, int16_t columns) {
  if (rows <= 0 || columns <= 0) return nullptr;
  TbxHandle p = alloc_with_room(static_cast<int32_t>(sizeof(SmallPixmapHeader)) + int32_t{rows} * columns * 4);
  if (!p) return nullptr;
  header(p)->bounds = ShortRect{0, 0, rows, columns};
  return p;
}

TbxHandle copy_small_pixmap_handle(TbxHandle handle) {
  if (!handle || !*handle) return nullptr;
  const int32_t size = tbx_get_handle_size(handle);
  if (size <= 0 || !ITileManager::instance().memory_prep(static_cast<uint64_t>(size))) return nullptr;
  // The duplicating call takes the source handle through this variable and leaves the copy's
  // handle in it, so the caller's own handle stays as it was.
  TbxHandle copy = handle;
  return tbx_duplicate_handle(&copy) == 0 ? copy : nullptr;
}

bool load_resource_with_room(TbxHandle resource) {
  if (!resource) return false;
  if (*resource) return true;
  // The answer is ignored: loading is tried even when room was refused, and the data pointer alone
  // decides the result. A negative size is raised to 0, since the unsigned cast would turn it into
  // a huge request.
  ITileManager::instance().memory_prep(static_cast<uint64_t>(std::max<int32_t>(tbx_resource_data_size(resource), 0)));
  tbx_load_resource_data(resource);
  return *resource != nullptr;
}

TbxHandle new_drawing_pixmap(int16_t rows, int16_t columns) {
  TbxHandle p = new_small_pixmap(rows, columns);
  // The zero top byte counts as opaque for the blending functions.
  if (p) std::fill_n(small_pixmap_pixels(p), int32_t{rows} * columns, 0x00FFFFFFu);
  return p;
}

int16_t small_pixmap_rows(TbxHandle p) { return p && *p ? header(p)->bounds.bottom : 0; }
int16_t small_pixmap_columns(TbxHandle p) { return p && *p ? header(p)->bounds.right : 0; }

bool small_pixmap_is_whole(TbxHandle p) {
  if (!p || !*p) return false;
  // 64-bit because 32767 x 32767 x 4 bytes exceeds the 32-bit range. The size is compared with the
  // header's first, so the bounds are read only when the block contains them.
  const int64_t size = tbx_get_handle_size(p);
  if (size < static_cast<int64_t>(sizeof(SmallPixmapHeader))) return false;
  const int64_t rows = small_pixmap_rows(p), columns = small_pixmap_columns(p);
  return rows > 0 && columns > 0 && rows * columns * 4 <= size - static_cast<int64_t>(sizeof(SmallPixmapHeader));
}

uint32_t* small_pixmap_pixels(TbxHandle p) {
  if (!p || !*p) return nullptr;
  return reinterpret_cast<uint32_t*>(*p + sizeof(SmallPixmapHeader));
}

TbxHandle resize_small_pixmap(TbxHandle p, int16_t rows, int16_t columns) {
  // The result can be the very handle passed in, so a caller must compare the two before freeing
  // the old picture.
  if (p && small_pixmap_rows(p) == rows && small_pixmap_columns(p) == columns) return p;
  TbxHandle q = new_small_pixmap(rows, columns);
  if (!q || !p) return q;
  // A block cut short yields the new picture still zeroed, as its pixels cannot be read.
  if (!small_pixmap_is_whole(p)) return q;
  const int32_t old_rows = small_pixmap_rows(p), old_cols = small_pixmap_columns(p);
  // Taken after the new picture is allocated, since an allocation may move the old block.
  const uint32_t* src = small_pixmap_pixels(p);
  uint32_t* dst = small_pixmap_pixels(q);
  for (int32_t y = 0; y < rows; ++y) {
    // Growing 2 rows to 4 reads rows 0, 0, 1, 1; shrinking 4 to 2 reads 0 and 2. As y stays below
    // rows, sy stays below old_rows.
    const int32_t sy = y * old_rows / rows;
    for (int32_t x = 0; x < columns; ++x) dst[y * columns + x] = src[sy * old_cols + x * old_cols / columns];
  }
  return q;
}

void tint_small_pixmap_rect(TbxHandle p, const ShortRect* rect, uint32_t colour, int32_t weight) {
  if (!p || !*p || !rect) return;
  const int32_t rows = small_pixmap_rows(p), cols = small_pixmap_columns(p);
  const int32_t top = std::max<int32_t>(rect->top, 0), bottom = std::min<int32_t>(rect->bottom, rows);
  const int32_t left = std::max<int32_t>(rect->left, 0), right = std::min<int32_t>(rect->right, cols);
  uint32_t* px = small_pixmap_pixels(p);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) {
      uint32_t& v = px[y * cols + x];
      uint32_t out = v & 0xFF000000u;
      for (int shift = 16; shift >= 0; shift -= 8) {
        const int32_t old = static_cast<int32_t>((v >> shift) & 0xFF);
        const int32_t target = static_cast<int32_t>((colour >> shift) & 0xFF);
        // From 100 towards 200 at weight 0x8000 gives 100 + 50 = 150. The shift rounds down, so a
        // half step from 200 to 199 arrives while one from 199 to 200 stays put. The clamp catches
        // weights outside 0 to 0x10000.
        const int32_t now = old + static_cast<int32_t>((static_cast<int64_t>(target - old) * weight) >> 16);
        out |= static_cast<uint32_t>(std::clamp(now, 0, 255)) << shift;
      }
      v = out;
    }
}

void draw_small_pixmap_dithered(TbxHandle pixmap, const ShortRect& to) {
  TbxCGrafPort* port = tbx_current_port();
  if (!pixmap || !port || !port->portPixMap) return;
  const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
  if (rows <= 0 || columns <= 0) return;
  TbxPixMapHandle map = new_pixmap32_header();
  if (!map) return;
  // The map stores a plain address, so the block must not move until the copy is done.
  tbx_lock_handle(pixmap);
  set_pixmap32_bits(map, rows, columns, small_pixmap_pixels(pixmap));
  const ShortRect from{0, 0, rows, columns};
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from,
                  &to, kTbxDitherCopy, nullptr);
  tbx_unlock_handle(pixmap);
  (*map)->baseAddr = nullptr;
  dispose_pixmap32(map);
}

// A non-null map_ means the block is locked, the device pushed and the port opened. The early
// returns come before all of that, and the destructor relies on it to know whether there is
// anything to undo.
SmallPixmapPort::SmallPixmapPort(TbxHandle pixmap) : pixmap_(pixmap) {
  const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
  if (rows <= 0 || columns <= 0) return;
  map_ = new_pixmap32_header();
  if (!map_) return;
  tbx_lock_handle(pixmap_);
  set_pixmap32_bits(map_, rows, columns, small_pixmap_pixels(pixmap_));
  // Taken before the port is opened: opening makes the new port current.
  saved_ = tbx_current_port();
  device_ = push_offscreen_device();
  tbx_open_offscreen_port(&port_, map_);
  tbx_set_current_port(&port_);
  bounds_ = ShortRect{0, 0, rows, columns};
  tbx_clip_rect(&bounds_);
}

SmallPixmapPort::~SmallPixmapPort() {
  if (!map_) return;
  // The earlier port is restored first, so the port being closed is no longer the current one.
  tbx_set_current_port(saved_);
  // The pixels stay the small picture's.
  (*map_)->baseAddr = nullptr;
  tbx_close_port(&port_);
  pop_offscreen_device(device_);
  dispose_pixmap32(map_);
  tbx_unlock_handle(pixmap_);
}

int32_t draw_pixels_in_area(quickdraw_rect_object* area, AreaPixelFill fill) {
  if (!area || !fill) return 0;
  const ShortRect& r = area->content_rect;
  const auto rows = static_cast<int16_t>(r.bottom - r.top), columns = static_cast<int16_t>(r.right - r.left);
  if (rows <= 0 || columns <= 0) return 0;
  TbxHandle block = new_small_pixmap(rows, columns);
  if (!block) return 0;
  // The block is not locked here, so fill must do nothing that can move memory.
  fill(small_pixmap_pixels(block), rows, columns);
  TbxCGrafPort* saved = tbx_current_port();
  // An area without a port is drawn in whichever port is current.
  if (TbxCGrafPort* port = area->Port()) tbx_set_current_port(port);
  draw_small_pixmap_dithered(block, r);
  tbx_set_current_port(saved);
  tbx_free_handle(block);
  return 1;
}
