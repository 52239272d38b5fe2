#include "app/graphics/pixmaps.h"

#include <climits>

#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxBitMap.h"

namespace {

constexpr uint16_t kRowBytesField = 0x3FFF;

// The device that push_offscreen_device replaced.
TbxGDHandle g_remembered_device = nullptr;

TbxHandle as_handle(void* h) { return reinterpret_cast<TbxHandle>(h); }

// Row bytes as the record keeps them: the flag and the low 15 bits of the byte count (the
// record's classic 16-bit form), and the full count where the 14-bit field is too narrow.
void set_rows(TbxPixMap& map, int32_t row_bytes) {
  map.rowBytes = static_cast<uint16_t>(kTbxPixMapFlag | static_cast<uint16_t>(row_bytes));
  map.rowBytesLong = row_bytes > kRowBytesField ? static_cast<uint32_t>(row_bytes) : 0;
}

// Height x row bytes as a block size; -1 when it does not fit a 32-bit count (the layer then
// refuses the block instead of allocating a wrapped-around size).
int32_t block_bytes(int16_t height, int32_t row_bytes) {
  int64_t n = int64_t(height) * row_bytes;
  return n < 0 || n > INT32_MAX ? -1 : static_cast<int32_t>(n);
}

void set_direct_fields(TbxPixMap& map, int16_t height, int16_t width) {
  map.bounds = ShortRect{0, 0, height, width};
  set_rows(map, int32_t(width) * 4);
}

void set_common_direct(TbxPixMap& map, int16_t component_count) {
  map.pixelType = kTbxPixelTypeDirect;
  map.pixelSize = 32;
  map.cmpCount = component_count;
  map.cmpSize = 8;
}

// A direct record without its colour table.
TbxPixMapHandle new_direct_record(int16_t component_count) {
  TbxPixMapHandle map = tbx_new_pixmap();
  if (!map) return nullptr;
  tbx_free_handle(as_handle((*map)->pmTable));
  (*map)->pmTable = nullptr;
  set_common_direct(**map, component_count);
  return map;
}

// A grey record with its 256-entry table; null (record freed) when the table cannot grow.
TbxPixMapHandle new_grey_record() {
  TbxPixMapHandle map = tbx_new_pixmap();
  if (!map) return nullptr;
  tbx_set_handle_size(as_handle((*map)->pmTable), kGreyTableBytes);
  if (tbx_last_memory_result() != kTbxNoErr) {
    tbx_free_pixmap(map);
    return nullptr;
  }
  TbxColorTable& table = **(*map)->pmTable;
  table.ctSeed = tbx_new_color_table_seed();
  table.ctFlags = 0;
  table.ctSize = 255;
  for (int i = 0; i < 256; ++i) {
    uint16_t level = static_cast<uint16_t>(i * 257);
    table.ctTable[i] = TbxColorTableEntry{static_cast<int16_t>(i), RgbColor16{level, level, level}};
  }
  TbxPixMap& m = **map;
  m.pixelType = kTbxPixelTypeIndexed;
  m.pixelSize = 8;
  m.cmpCount = 1;
  m.cmpSize = 8;
  return map;
}

// Gives the map a block of the given size; false (record freed) when there is none.
bool attach_block(TbxPixMapHandle map, int32_t bytes) {
  TbxPtr block = tbx_alloc_block(bytes);
  if (!block) {
    tbx_free_pixmap(map);
    return false;
  }
  (*map)->baseAddr = block;
  return true;
}

}  // namespace

TbxPixMapHandle new_pixmap32(int16_t height, int16_t width) {
  TbxPixMapHandle map = new_direct_record(3);
  if (!map) return nullptr;
  set_direct_fields(**map, height, width);
  if (!attach_block(map, block_bytes(height, int32_t(width) * 4))) return nullptr;
  return map;
}

TbxPixMapHandle new_pixmap32_header() {
  TbxPixMapHandle map = new_direct_record(4);
  if (!map) return nullptr;
  (*map)->bounds = ShortRect{};
  set_rows(**map, 0);
  (*map)->baseAddr = nullptr;
  return map;
}

TbxPixMap* set_pixmap32_bits(TbxPixMapHandle map, int16_t height, int16_t width, void* pixels) {
  set_direct_fields(**map, height, width);
  (*map)->baseAddr = pixels;
  return *map;
}

void set_pixmap32_bounds(TbxPixMapHandle map, int16_t height, int16_t width) {
  set_direct_fields(**map, height, width);
}

void dispose_pixmap32(TbxPixMapHandle map) {
  if (!map) return;
  tbx_free_block((*map)->baseAddr);
  (*map)->baseAddr = nullptr;
  tbx_free_pixmap(map);
}

TbxPixMapHandle new_pixmap8_grey(int16_t height, int16_t width) {
  TbxPixMapHandle map = new_grey_record();
  if (!map) return nullptr;
  int32_t row_bytes = (int32_t(width) + 1) & ~1;
  (*map)->bounds = ShortRect{0, 0, height, width};
  set_rows(**map, row_bytes);
  if (!attach_block(map, block_bytes(height, row_bytes))) return nullptr;
  return map;
}

TbxPixMapHandle new_pixmap8_grey_header() {
  TbxPixMapHandle map = new_grey_record();
  if (!map) return nullptr;
  (*map)->bounds = ShortRect{};
  set_rows(**map, 0);
  (*map)->baseAddr = nullptr;
  return map;
}

void set_pixmap8_bits(TbxPixMapHandle map, int16_t height, int16_t row_bytes, void* pixels) {
  (*map)->bounds = ShortRect{0, 0, height, row_bytes};
  set_rows(**map, row_bytes);
  (*map)->baseAddr = pixels;
}

TbxGDHandle push_offscreen_device() {
  TbxGDHandle previous = tbx_get_current_device();
  TbxGDHandle device = tbx_new_device(-99, -1);
  if (!device) return nullptr;
  g_remembered_device = previous;
  constexpr ShortRect kReach{-4000, -4000, 4000, 4000};
  TbxGDevice& d = **device;
  d.gdFlags = 0xC001;
  d.gdType = 2;
  d.gdRect = kReach;
  TbxPixMap& m = **d.gdPMap;
  m.baseAddr = nullptr;
  m.bounds = kReach;
  m.cmpSize = 8;
  m.rowBytes = 0xBE80;  // 0x3E80 with the flag; the device has no pixels to step through
  m.rowBytesLong = 0;
  m.pixelType = kTbxPixelTypeDirect;
  m.pixelSize = 32;
  m.cmpCount = 4;
  tbx_set_current_device(device);
  tbx_finish_device_setup(0, 0, nullptr);
  return device;
}

void pop_offscreen_device(TbxGDHandle device) {
  if (!device) return;  // the push failed and changed nothing
  tbx_dispose_device(device);
  tbx_set_current_device(g_remembered_device);
}
