// Diagnostic dumps of tiles and databases.
#include <cstdio>
#include <string>

#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_control.h"

namespace {

// Turns pixel values into hexadecimal text for inspection, for one tile or for the tiles of a
// database that a width and height reach. The database dump loads tiles row by row, heads each
// with its column and row, and passes on the extent that falls inside it. The tile then lists its
// values or reduces them to one sum.
std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

}  // namespace

std::string ITile::GetDataAsText(int32_t width, int32_t height, bool checksum) {
  if (!owner_control) return "No Tile Control!";
  if (owner_control->IsConstant()) return "Const tile, const value = " + hex(tile_value) + "\n";
  if (!tile_pixels) return "No Data!";
  std::string text;
  uint32_t sum = 0;
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      const uint32_t index = static_cast<uint32_t>(r * RIP::kTileSide + c);
      const uint32_t v = tile_pixels[index];
      if (checksum) {
        // Mixing in the index makes position count: values 0, 1 at indices 0, 1 sum to 0, but
        // swapped they sum to 2.
        sum += index ^ v;
      } else {
        text += hex(v);
        text += ' ';
        if (c % 30 == 29) text += '\n';
      }
    }
    if (!checksum) text += '\n';
  }
  if (checksum) text += hex(sum) + "\n";
  return text;
}

std::string IPictureDatabase::GetDataAsText(int32_t width, int32_t height, bool checksum) {
  std::string text;
  if (width < 0 || height < 0) return text;
  for (int32_t i = 0; i < y_tiles && i * RIP::kTileSide <= height; ++i) {
    for (int32_t j = 0; j < x_tiles && j * RIP::kTileSide <= width; ++j) {
      ITile* t = load_tile(static_cast<int16_t>(j), static_cast<int16_t>(i), true, false);
      text += "Tile: " + std::to_string(j) + "," + std::to_string(i) + "\n";
      if (!t) {
        text += "Null Tile!";
        continue;
      }
      // Width 500 gives extents of 240, 240 and 500 % 240 = 20.
      const int32_t w = width < j * RIP::kTileSide + RIP::kTileSide ? width % RIP::kTileSide : RIP::kTileSide;
      const int32_t h = height < i * RIP::kTileSide + RIP::kTileSide ? height % RIP::kTileSide : RIP::kTileSide;
      text += t->GetDataAsText(w, h, checksum);
    }
  }
  return text;
}
