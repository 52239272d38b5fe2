// The records of a canvas's mosaic: its tiles, in laying order (a later tile lies over an earlier
// one), and the styles they were laid with. Both come zeroed from the shared pool of
// variable-length records and are linked through their first two words.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct TileOutline;

constexpr uint16_t kTileSelected = 1;
constexpr uint16_t kTileCandidate = 2;  // only while selecting by colour

struct MosaicTile {
  ListNode link;
  TileOutline* outline = nullptr;        // owned
  TileOutline* grout_outline = nullptr;  // owned: the outline grown by the grout; new tiles are cut against it
  uint32_t colour = 0;                   // 0x00RRGGBB
  int16_t style_id = 0;
  uint16_t flags = 0;
};

// The tile parameters, 16.16 values, kept in this order by native files and scripts.
struct TileStyle {
  ListNode link;
  int16_t id = 0;  // from 1 up
  int16_t spare = 0;
  int32_t width = 0;
  int32_t length = 0;
  int32_t pressure = 0;  // the fraction of its width a tile keeps at zero pressure
  int32_t grout = 0;
  int32_t random_cut = 0;     // the largest tilt of the cut lines, radians
  int32_t length_random = 0;  // stored sixth, under the script keyword "random_width"
  int32_t width_random = 0;   // stored seventh, under the script keyword "random_length"
  int32_t grout_random = 0;
};
constexpr int kTileStyleValues = 8;

// Null without memory.
MosaicTile* new_mosaic_tile();
TileStyle* new_tile_style();
// Gives back a tile that no list holds, with its outlines.
void free_mosaic_tile(MosaicTile* tile);
inline MosaicTile* mosaic_tile_from_link(ListNode* node) { return reinterpret_cast<MosaicTile*>(node); }
inline TileStyle* tile_style_from_link(ListNode* node) { return reinterpret_cast<TileStyle*>(node); }
