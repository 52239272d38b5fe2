// The records of a PICT version-2 file as this program reads and writes them, kept in host
// order and converted in place to the file's big-endian order just before writing and after
// reading; converting twice gives the record back.
#pragma once

#include <cstdint>

#include "ShortRect.h"

constexpr int32_t kPictAppHeaderBytes = 512;
constexpr uint16_t kPictVersionOp = 0x0011;
constexpr uint16_t kPictVersion2 = 0x02FF;
constexpr uint16_t kPictHeaderOp = 0x0C00;
constexpr uint16_t kPictExtendedVersion = 0xFFFE;
constexpr uint16_t kPictClipOp = 0x0001;
constexpr uint16_t kPictDirectBitsOp = 0x009A;
constexpr uint16_t kPictEndOp = 0x00FF;

#pragma pack(push, 2)
// The 40 bytes from offset 512: picSize, picFrame and the extended version-2 header.
struct PictHeaderRecord {
  int16_t pic_size = 0;
  ShortRect frame;
  uint16_t version_op = 0;
  uint16_t version = 0;
  uint16_t header_op = 0;
  uint16_t header_version = 0;
  int16_t reserved = 0;
  int32_t h_res = 0;  // 16.16 pixels per inch
  int32_t v_res = 0;
  ShortRect source;
  int32_t reserved2 = 0;
};

// The direct-pixels opcode and its pixel map, source, destination and mode: one per band.
struct PictPixmapRecord {
  uint16_t opcode = kPictDirectBitsOp;
  uint32_t base_address = 0x000000FF;
  uint16_t row_bytes = 0;
  ShortRect bounds;
  int16_t version = 0;
  int16_t pack_type = 4;
  int32_t pack_size = 0;
  int32_t h_res = 0;
  int32_t v_res = 0;
  int16_t pixel_type = 16;
  int16_t pixel_size = 32;
  int16_t cmp_count = 4;
  int16_t cmp_size = 8;
  int32_t plane_bytes = 0;
  int32_t color_table = 0;
  int32_t reserved = 0;
  ShortRect source;
  ShortRect destination;
  int16_t mode = 64;
};

// Everything a written file holds from offset 512 up to its first band's rows.
struct PictFileHead {
  PictHeaderRecord header;
  uint16_t clip_op = kPictClipOp;
  int16_t region_size = 10;
  ShortRect region;
  PictPixmapRecord pixmap;
};
#pragma pack(pop)

static_assert(sizeof(PictHeaderRecord) == 40);
static_assert(sizeof(PictPixmapRecord) == 70);
static_assert(sizeof(PictFileHead) == 122);

void swap_pict_header(PictHeaderRecord* r);
void swap_pict_pixmap_record(PictPixmapRecord* r);
void swap_pict_file_head(PictFileHead* r);
