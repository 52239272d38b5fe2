// The custom tile effect's parameters: one program-wide record, written by the dialog and by
// playback, read by the rendering. It is never saved, so every run starts from the defaults.
#pragma once

#include <cstdint>

struct ChannelEntry;

struct CustomTileSettings {
  int16_t using_source = 1;       // 1..9 a built-in kind, 11 and up a channel-list entry + 10
  uint32_t grout_color = 0x000000;  // 0x00RRGGBB
  uint8_t use_grout = 1;
  int32_t blur_radius = 2 << 16;  // 16.16 throughout
  int32_t blur_passes = 2 << 16;
  int32_t thickness = 1 << 16;
  int32_t brick_width = 12 << 16;
  int32_t brick_height = 6 << 16;
  int32_t angle = 0;              // degrees
  int32_t scale = 10 << 16;
  int32_t threshold = 128 << 16;
};

CustomTileSettings& custom_tile_settings();

// The boundary sources as the bitmap builder numbers them.
enum BoundaryKind : int16_t {
  kBoundaryChannel = 0,
  kBoundaryCloneLuminance = 1,
  kBoundaryBricks = 2,
  kBoundaryHexagons = 3,
  kBoundarySquares = 4,
  kBoundaryDodecagons = 5,
  kBoundarySplitDodecagons = 6,
  kBoundaryCrosses = 7,
  kBoundaryTriangles = 8,
  kBoundaryPaperGrain = 9,
};

// A 16.16 setting as a whole number, halves rounded up.
constexpr int32_t rounded_fixed(int32_t value) { return (value + 0x8000) >> 16; }

// While one rendering runs: the level 8-bit values are compared with, and the channel entry
// that the channel kind reads. Only one rendering runs at a time.
int32_t& tile_threshold_level();
ChannelEntry*& tile_channel_entry();
