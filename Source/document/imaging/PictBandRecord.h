// One band of a direct-pixel picture: the opcode and pixel map of a 32-bit band with its source
// and destination rectangles (70 bytes, big-endian in the file).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct PictBandRecord {
  uint16_t opcode;
  uint32_t base_address;
  uint16_t row_bytes;
  int16_t bounds[4];  // top, left, bottom, right
  int16_t pixmap_version;
  int16_t pack_type;
  uint32_t pack_size;
  uint32_t h_resolution;
  uint32_t v_resolution;
  int16_t pixel_type;
  int16_t pixel_size;
  int16_t component_count;
  int16_t component_size;
  uint32_t plane_bytes;
  uint32_t colour_table;
  uint32_t reserved;  // never converted
  int16_t source_rect[4];
  int16_t dest_rect[4];
  int16_t transfer_mode;
};
#pragma pack(pop)
static_assert(sizeof(PictBandRecord) == 70);
