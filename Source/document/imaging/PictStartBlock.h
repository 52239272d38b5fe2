// The start of a direct-pixel picture: the picture header and clip region (52 bytes) followed by
// the first band record (122 bytes in all, big-endian in the file).
#pragma once

#include <cstdint>

#include "document/imaging/PictBandRecord.h"

#pragma pack(push, 1)
struct PictStartBlock {
  uint16_t picture_size;
  int16_t frame[4];  // top, left, bottom, right
  uint16_t version_opcode;
  uint16_t version;
  uint16_t header_opcode;
  uint16_t header_version;
  uint16_t header_reserved;
  uint32_t h_resolution;
  uint32_t v_resolution;
  int16_t source_rect[4];
  uint32_t reserved;
  uint16_t clip_opcode;
  uint16_t region_size;
  int16_t region_rect[4];
  PictBandRecord band;
};
#pragma pack(pop)
static_assert(sizeof(PictStartBlock) == 122);
