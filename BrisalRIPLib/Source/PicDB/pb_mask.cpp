// Mask access to byte planes: databases of 8-bit values packed four to each 32-bit value, so a
// tile holds 240 rows of 960 bytes. The caller's side is either packed bytes or one chosen byte
// of each 32-bit element.
#include "PicDB/picture_database.h"
#include "PicDB/run_walk.h"
#include "Tiles/tile.h"

using namespace RIP;

namespace {

constexpr int32_t kBytesPerTileRow = kMaskTileRowBytes;

inline uint8_t* tile_bytes(ITile* t) { return reinterpret_cast<uint8_t*>(t->tile_pixels); }
inline uint8_t maybe_invert(uint8_t b, bool invert) { return invert ? static_cast<uint8_t>(255 - b) : b; }

}  // namespace

void IPictureDatabase::pb_get_mask(int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                                   int16_t byte_index, bool invert) {
  if (count <= 0) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + byte_index;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  prepare_free_tiles(*this, column, count, kBytesPerTileRow,
                     [&](int32_t tc) { return control_at(tc, tr); });
  walk_run(column, count, kBytesPerTileRow, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    ITileControl* k = control_at(tc, tr);
    if (k->IsConstant()) {
      const uint8_t b = maybe_invert(static_cast<uint8_t>(k->fill_value & 0xFF), invert);
      for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = b;
      return;
    }
    TileUse use = use_tile(tc, tr, false, tc + 1, tr);
    if (!use) return;
    ITile* t = use.tile;
    const uint8_t* src = tile_bytes(t) + rr * kBytesPerTileRow + first;
    for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = maybe_invert(src[j], invert);
    use.release();
  });
}

void IPictureDatabase::pb_put_mask(int16_t row, int16_t column, int16_t count,
                                   const uint32_t* buffer, int16_t byte_index, bool invert) {
  if (count <= 0) return;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(buffer) + byte_index;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  walk_run(column, count, kBytesPerTileRow, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    TileUse use = use_tile(tc, tr, true, tc + 1, tr);
    if (!use) return;
    ITile* t = use.tile;
    uint8_t* dst = tile_bytes(t) + rr * kBytesPerTileRow + first;
    for (int32_t j = 0; j < n; ++j) dst[j] = maybe_invert(in[4 * (pos + j)], invert);
    use.release();
  });
}

void IPictureDatabase::pb_get_mask_column(int16_t row, int16_t column, int16_t count,
                                          uint32_t* buffer, int16_t byte_index) {
  if (count <= 0) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + byte_index;
  const int32_t tc = column / kBytesPerTileRow, cc = column % kBytesPerTileRow;
  prepare_free_tiles(*this, row, count, kTileSide, [&](int32_t tr) { return control_at(tc, tr); });
  walk_run(row, count, kTileSide, [&](int32_t tr, int32_t first, int32_t n, int32_t pos) {
    ITileControl* k = control_at(tc, tr);
    if (k->IsConstant()) {
      const uint8_t b = static_cast<uint8_t>(k->fill_value & 0xFF);
      for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = b;
      return;
    }
    TileUse use = use_tile(tc, tr, false, tc, tr + 1);
    if (!use) return;
    ITile* t = use.tile;
    const uint8_t* src = tile_bytes(t) + first * kBytesPerTileRow + cc;
    for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = src[j * kBytesPerTileRow];
    use.release();
  });
}

void IPictureDatabase::pb_put_mask_column(int16_t row, int16_t column, int16_t count,
                                          const uint32_t* buffer, int16_t byte_index) {
  if (count <= 0) return;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(buffer) + byte_index;
  const int32_t tc = column / kBytesPerTileRow, cc = column % kBytesPerTileRow;
  walk_run(row, count, kTileSide, [&](int32_t tr, int32_t first, int32_t n, int32_t pos) {
    TileUse use = use_tile(tc, tr, true, tc, tr + 1);
    if (!use) return;
    ITile* t = use.tile;
    uint8_t* dst = tile_bytes(t) + first * kBytesPerTileRow + cc;
    for (int32_t j = 0; j < n; ++j) dst[j * kBytesPerTileRow] = in[4 * (pos + j)];
    use.release();
  });
}

void IPictureDatabase::pb_get_mask_packed(int16_t row, int16_t column, int16_t count,
                                          uint8_t* buffer, bool invert) {
  if (count <= 0) return;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  prepare_free_tiles(*this, column, count, kBytesPerTileRow,
                     [&](int32_t tc) { return control_at(tc, tr); });
  walk_run(column, count, kBytesPerTileRow, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    ITileControl* k = control_at(tc, tr);
    if (k->IsConstant()) {
      const uint8_t b = maybe_invert(static_cast<uint8_t>(k->fill_value & 0xFF), invert);
      for (int32_t j = 0; j < n; ++j) buffer[pos + j] = b;
      return;
    }
    TileUse use = use_tile(tc, tr, false, tc + 1, tr);
    if (!use) return;
    ITile* t = use.tile;
    const uint8_t* src = tile_bytes(t) + rr * kBytesPerTileRow + first;
    for (int32_t j = 0; j < n; ++j) buffer[pos + j] = maybe_invert(src[j], invert);
    use.release();
  });
}

void IPictureDatabase::pb_put_mask_packed(int16_t row, int16_t column, int16_t count,
                                          const uint8_t* buffer) {
  if (count <= 0) return;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  walk_run(column, count, kBytesPerTileRow, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    TileUse use = use_tile(tc, tr, true, tc + 1, tr);
    if (!use) return;
    ITile* t = use.tile;
    uint8_t* dst = tile_bytes(t) + rr * kBytesPerTileRow + first;
    for (int32_t j = 0; j < n; ++j) dst[j] = buffer[pos + j];
    use.release();
  });
}

void IPictureDatabase::pb_put_alpha(int16_t row, int16_t column, int16_t count,
                                    const uint32_t* buffer) {
  if (count <= 0) return;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  walk_run(column, count, kTileSide, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    TileUse use = use_tile(tc, tr, true, tc + 1, tr);
    if (!use) return;
    ITile* t = use.tile;
    uint32_t* dst = t->tile_pixels + rr * kTileSide + first;
    for (int32_t j = 0; j < n; ++j) dst[j] = (dst[j] & 0x00FFFFFFu) | (buffer[pos + j] & 0xFF000000u);
    use.release();
  });
}

uint32_t IPictureDatabase::GetMaskPixel(int16_t row, int16_t column) {
  const int32_t tc = column / kBytesPerTileRow, tr = row / kTileSide;
  ITileControl* k = control_at(tc, tr);
  if (k->IsConstant()) return ((k->fill_value >> (8 * (3 - column % 4))) & 0xFFu) << 24;
  TileUse use = use_tile(tc, tr, false);
  if (!use) return 0;
  ITile* t = use.tile;
  uint32_t b = tile_bytes(t)[(row % kTileSide) * kBytesPerTileRow + column % kBytesPerTileRow];
  use.release();
  return b << 24;
}

void IPictureDatabase::invert_mask_database(int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0) return;
  const int32_t last_tile = (columns - 1) / kBytesPerTileRow;
  for (int32_t v = 0; v < rows; ++v) {
    const int32_t tr = v / kTileSide, rr = v % kTileSide;
    for (int32_t tc = 0; tc <= last_tile; ++tc) {
      TileUse use = use_tile(tc, tr, true, tc + 1, tr);
      if (!use) continue;
      ITile* t = use.tile;
      const int32_t last = tc == last_tile ? (columns - 1) % kBytesPerTileRow : kBytesPerTileRow - 1;
      uint8_t* bytes = tile_bytes(t) + rr * kBytesPerTileRow;
      for (int32_t j = 0; j <= last; ++j) bytes[j] = static_cast<uint8_t>(255 - bytes[j]);
      use.release();
    }
  }
}
