// Mask access to byte planes: databases of 8-bit values packed four to each 32-bit value, so a
// tile holds 240 rows of 960 bytes. The caller's side is either packed bytes or one chosen byte
// of each 32-bit element.
#include <cstring>

#include "PicDB/picture_database.h"
#include "PicDB/run_walk.h"
#include "Tiles/tile.h"

using namespace RIP;

namespace {

// Reads and writes 8-bit planes by row, by column or by single value, and also replaces the top
// byte of 32-bit pixels. Each run method hands the shared run walker small callbacks that move
// bytes between a tile and the caller's buffer. The walker supplies the position within the run
// and the number of values, so a callback sees one tile's part at a time. Byte-plane columns count
// bytes, which is why this width, not the pixel width, is passed for them.
constexpr int32_t kBytesPerTileRow = kMaskTileRowBytes;

inline uint8_t* tile_bytes(ITile* t) { return reinterpret_cast<uint8_t*>(t->tile_pixels); }
inline uint8_t maybe_invert(uint8_t b, bool invert) { return invert ? static_cast<uint8_t>(255 - b) : b; }
// A constant's four bytes stand for four consecutive byte-columns, the most significant first;
// the byte for the column comes back in the top byte.
inline uint32_t constant_byte(uint32_t value, int32_t column) {
  // For value 0x11223344 and column 5, 5 & 3 is 1, so the shift is 16 and the result is
  // 0x22000000.
  return ((value >> (8 * (3 - (column & 3)))) & 0xFFu) << 24;
}

}  // namespace

void IPictureDatabase::pb_get_mask(int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                                   int16_t byte_index, bool invert) {
  // With byte_index 3, element 2 of the run lands at byte 4 * 2 + 3 = 11; the other three bytes of
  // each element keep what the caller had there.
  uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + byte_index;
  read_run<uint8_t>(
      false, row, column, count, kBytesPerTileRow, true,
      [&](int32_t pos, int32_t n, uint32_t value) {
        // A constant part has one value, so inversion is done once before the fill instead of per
        // byte.
        const uint8_t b = maybe_invert(static_cast<uint8_t>(value & 0xFF), invert);
        for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = b;
      },
      [&](const uint8_t* src, int32_t, int32_t pos, int32_t n) {
        for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = maybe_invert(src[j], invert);
      });
}

void IPictureDatabase::pb_put_mask(int16_t row, int16_t column, int16_t count,
                                   const uint32_t* buffer, int16_t byte_index, bool invert) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(buffer) + byte_index;
  write_run<uint8_t>(false, row, column, count, kBytesPerTileRow,
                     [&](uint8_t* dst, int32_t, int32_t pos, int32_t n) {
                       // Inversion applies to what is stored; the caller's buffer is left as it
                       // was.
                       for (int32_t j = 0; j < n; ++j)
                         dst[j] = maybe_invert(in[4 * (pos + j)], invert);
                     });
}

void IPictureDatabase::pb_get_mask_column(int16_t row, int16_t column, int16_t count,
                                          uint32_t* buffer, int16_t byte_index) {
  uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + byte_index;
  read_run<uint8_t>(
      true, row, column, count, kBytesPerTileRow, true,
      [&](int32_t pos, int32_t n, uint32_t value) {
        const uint8_t b = static_cast<uint8_t>(value & 0xFF);
        for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = b;
      },
      [&](const uint8_t* src, int32_t stride, int32_t pos, int32_t n) {
        // In a column run, neighbouring values lie stride bytes apart in the tile but still four
        // bytes apart in the caller's buffer.
        for (int32_t j = 0; j < n; ++j) out[4 * (pos + j)] = src[j * stride];
      });
}

void IPictureDatabase::pb_put_mask_column(int16_t row, int16_t column, int16_t count,
                                          const uint32_t* buffer, int16_t byte_index) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(buffer) + byte_index;
  write_run<uint8_t>(true, row, column, count, kBytesPerTileRow,
                     [&](uint8_t* dst, int32_t stride, int32_t pos, int32_t n) {
                       for (int32_t j = 0; j < n; ++j) dst[j * stride] = in[4 * (pos + j)];
                     });
}

void IPictureDatabase::pb_get_mask_packed(int16_t row, int16_t column, int16_t count,
                                          uint8_t* buffer, bool invert) {
  // Here the buffer holds one byte per value, so pos + j indexes it directly, without the step of
  // four or a byte index.
  read_run<uint8_t>(
      false, row, column, count, kBytesPerTileRow, true,
      [&](int32_t pos, int32_t n, uint32_t value) {
        const uint8_t b = maybe_invert(static_cast<uint8_t>(value & 0xFF), invert);
        for (int32_t j = 0; j < n; ++j) buffer[pos + j] = b;
      },
      [&](const uint8_t* src, int32_t, int32_t pos, int32_t n) {
        for (int32_t j = 0; j < n; ++j) buffer[pos + j] = maybe_invert(src[j], invert);
      });
}

void IPictureDatabase::pb_put_mask_packed(int16_t row, int16_t column, int16_t count,
                                          const uint8_t* buffer) {
  write_run<uint8_t>(false, row, column, count, kBytesPerTileRow,
                     [&](uint8_t* dst, int32_t, int32_t pos, int32_t n) {
                       for (int32_t j = 0; j < n; ++j) dst[j] = buffer[pos + j];
                     });
}

void IPictureDatabase::pb_put_alpha(int16_t row, int16_t column, int16_t count,
                                    const uint32_t* buffer) {
  // Four elements at a time: written element by element the top bytes go out as single byte
  // stores, and clearing or filling a large mask is mostly this loop.
  using Quad = uint32_t __attribute__((vector_size(16)));
  // This run is over 32-bit pixels, so columns are counted in pixels and the tile width is
  // kTileSide, unlike the byte-plane runs.
  write_run<uint32_t>(false, row, column, count, kTileSide,
                      [&](uint32_t* dst, int32_t, int32_t pos, int32_t n) {
                        const uint32_t* src = buffer + pos;
                        int32_t j = 0;
                        for (; j + 4 <= n; j += 4) {
                          Quad d, a;
                          // Copying through memcpy lets the four elements start at an address that
                          // is not a multiple of 16.
                          std::memcpy(&d, dst + j, sizeof d);
                          std::memcpy(&a, src + j, sizeof a);
                          // Colour stays and the top byte is replaced: 0x11223344 with source
                          // 0xAABBCCDD becomes 0xAA223344.
                          d = (d & 0x00FFFFFFu) | (a & 0xFF000000u);
                          std::memcpy(dst + j, &d, sizeof d);
                        }
                        // Takes the n % 4 elements left over; for n = 10 these are elements 8 and
                        // 9.
                        for (; j < n; ++j) dst[j] = (dst[j] & 0x00FFFFFFu) | (src[j] & 0xFF000000u);
                      });
}

uint32_t IPictureDatabase::GetMaskPixel(int16_t row, int16_t column) {
  // Byte column 1000 falls in tile column 1 at byte 40. Division truncates toward zero, so column
  // -1 would give tile 0; the signs are therefore tested on row and column themselves, not on the
  // tile indices.
  const int32_t tc = column / kBytesPerTileRow, tr = row / kTileSide;
  // Off the grid the plane reads as its constant, as the run readers fill there.
  if (row < 0 || column < 0 || !in_grid(tc, tr)) return constant_byte(const_value, column);
  ITileControl* k = control_at(tc, tr);
  if (k->IsConstant()) return constant_byte(k->fill_value, column);
  TileUse use = use_tile(tc, tr, false);
  // A tile that cannot be had reads as 0, which the caller cannot tell from a stored 0.
  if (!use) return 0;
  ITile* t = use.tile;
  // The byte is taken before the tile is released, and is returned in the top byte just as the
  // constant paths do.
  uint32_t b = tile_bytes(t)[(row % kTileSide) * kBytesPerTileRow + column % kBytesPerTileRow];
  use.release();
  return b << 24;
}

void IPictureDatabase::invert_mask_database(int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0) return;
  // Works in place, one row at a time from column 0. Since 255 - (255 - b) is b, a second call
  // with the same size restores the plane.
  for (int32_t v = 0; v < rows; ++v)
    write_run<uint8_t>(false, v, 0, columns, kBytesPerTileRow,
                       [](uint8_t* bytes, int32_t, int32_t, int32_t n) {
                         for (int32_t j = 0; j < n; ++j)
                           bytes[j] = static_cast<uint8_t>(255 - bytes[j]);
                       });
}
