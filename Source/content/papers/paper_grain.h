// The installed grain: the current paper's texture as the painting machinery reads it, an 8-bit
// height field already adjusted by the paper's contrast, brightness and inversion, each row
// widened so that a run of texels can be read without wrapping. Its fields are the brush host's
// grain fields (the engine reads them by address); the settings are the current paper's.
// Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// The header of a paper texture resource ('KWPG': one grey byte per texel; 'KWFP': 0x00RRGGBB
// per texel), in memory order once loaded.
struct PaperTextureRecord {
  int16_t kind = 2;  // 2 in captured papers; not read
  int16_t columns = 0;
  int16_t rows = 0;
  int16_t reserved_a = 0;  // 0 in captured papers; not read
  int16_t reserved_b = 1;  // 1 in captured papers; not read
  int32_t resolution = 0x480000;  // 72.0 in 16.16; not read
  int32_t reserved_c = 0;
  int32_t texel_offset = 22;  // from the start of the record
} __attribute__((packed));
static_assert(sizeof(PaperTextureRecord) == 22);

// The current paper's grain settings, all 16.16 but the flag.
struct PaperGrainSettings {
  int32_t scale = 0x10000;
  int32_t contrast = 0x10000;
  int32_t brightness = 0x8000;
  uint8_t inverted = 0;
};
PaperGrainSettings& current_grain_settings();

// The grain origin the readers shift the grain by (row, column).
struct PaperGrainOrigin {
  int16_t row = 0;
  int16_t column = 0;
};
PaperGrainOrigin& installed_grain_origin();

// 1 once an installation or inversion has computed the grain's minimum, maximum and median
// (the brush host's grain_min, grain_max and grain_third).
uint8_t& grain_statistics_valid();

// 0 when the paper library keeps 8-bit textures, 1 when 32-bit ones.
uint8_t& library_texture_kind();

constexpr int16_t kGrainRunWidening = 240;
constexpr int16_t kGrainMinimumStride = 300;
constexpr int16_t kPaperRowsControl = 253;
constexpr int16_t kPaperColumnsControl = 246;
constexpr int16_t kGrainWithoutSizeAlert = 91;

// Makes the record the installed grain; the caller keeps the record. Null does nothing; a record
// without rows or columns gives alert 91 and keeps the grain; no memory gives alert 11 and leaves
// no grain installed.
void install_paper_grain(TbxHandle record);
// Fills rows × width 32-bit pixels with the installed grain repeated, shifted by the offsets:
// pixel (r, c) is the grey of the grain's row (r - row_offset) and column (c - column_offset),
// each taken modulo the grain's size, in every byte. Left as they are while no grain is installed.
void tile_installed_grain(uint32_t* pixels, int32_t rows, int32_t width, int32_t row_offset, int32_t column_offset);
// Inverts the installed grain in place, keeping its range, and computes its statistics again.
void invert_paper_grain();
// The installed grain's texels (rows x stride), null without one.
const uint8_t* installed_grain_bytes();
// Frees the installed grain (end of the run).
void release_paper_grain();
