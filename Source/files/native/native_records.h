// The contents of the resources the native reader and writer fill themselves: the layer
// parameters ('IPAR'), a channel's attributes ('MASK'), a note ('NOTE'), the liquid-ink
// parameters ('LIPR'), the seamless-tiling settings ('WRAP') and the colour flags ('CFLG').
// Records are built in memory order (the resource catalogue converts the listed types on the
// way to the file) byte by byte, never by copying a structure.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tbx_basics.h"

constexpr int32_t kIparBytes = 544;
constexpr int32_t kMaskRecordBytes = 104;
constexpr int32_t kNoteBytes = 256;
constexpr int32_t kLiprBytes = 54;
constexpr int32_t kLiprLegacyBytes = 53;
constexpr int32_t kLiquidInkParameterBytes = 53;
constexpr int32_t kWrapBytes = 12;
constexpr int32_t kCflgBytes = 4;
constexpr int32_t kMaskNameLimit = 63;

constexpr uint8_t kCflgHidden = 0x01;
constexpr uint8_t kCflgFollowsWorkingProfile = 0x04;
// The canvas's default-address switch (its flag 0x800): the image maps end with the canvas's
// address as their default area. Files without it read as switched off.
constexpr uint8_t kCflgDefaultAddress = 0x08;

// 'IPAR': groups use only the fields marked so.
struct IparFields {
  uint32_t feather = 0;
  uint8_t selected = 0;  // group
  uint8_t reference = 0;
  uint16_t composite_method = 0;
  uint8_t reference_option = 0;
  int16_t reference_count = 0;
  uint16_t depth = 0;  // group
  uint16_t opacity = 0;
  unsigned char name[256] = {};  // group; length-prefixed, system code page
  int32_t source_x = 0;  // 16.16, relative to the source picture's left edge
  int32_t source_y = 0;
  uint32_t placement[8] = {};
  uint32_t values[2] = {};
  uint32_t flags = 0;  // group
  uint16_t composite_depth = 0;
};
TbxHandle build_ipar_record(const IparFields& f, bool group);
// Fields of a record (what a short record lacks stays 0).
IparFields parse_ipar_record(TbxHandle record);

struct MaskRecordFields {
  uint8_t view_masked = 0;
  uint8_t visible = 0;
  int16_t opacity = 0;
  uint32_t colour = 0;
  unsigned char name[64] = {};  // length-prefixed, at most 63 characters
};
TbxHandle build_mask_record(const MaskRecordFields& f);
MaskRecordFields parse_mask_record(TbxHandle record);

// A note as the length-prefixed text of the UTF-8 note in 256 zeroed bytes; null when empty.
TbxHandle build_note_record(const std::string& note);
std::string parse_note_record(TbxHandle record);

// 'INET': the address an item's image-map area leads to, its UTF-8 bytes as they stand (no
// length, no terminator; the byte-order table converts nothing of it); null when empty.
TbxHandle build_link_record(const std::string& link);
std::string parse_link_record(TbxHandle record);

// 'WRAP': six 16-bit values, little-endian in the file (the catalogue does not convert them).
struct WrapFields {
  int16_t on = 0;
  int16_t mode = 1;
  int16_t offset = 0;
  int16_t values[2] = {0, 0};
};
TbxHandle build_wrap_record(const WrapFields& f);
WrapFields parse_wrap_record(TbxHandle record);

// Little-endian access to a record's bytes in memory order.
uint16_t get_le16(const uint8_t* p);
uint32_t get_le32(const uint8_t* p);
void put_le16(uint8_t* p, uint16_t v);
void put_le32(uint8_t* p, uint32_t v);
uint16_t get_be16(const uint8_t* p);
uint32_t get_be32(const uint8_t* p);
void put_be16(uint8_t* p, uint16_t v);
void put_be32(uint8_t* p, uint32_t v);
// Swaps the 16-bit and 32-bit fields at the offsets of a block in place (the records that their
// writer converts itself); offsets beyond the block are left alone.
void swap_fields16(uint8_t* data, int32_t size, std::initializer_list<int32_t> offsets);
void swap_fields32(uint8_t* data, int32_t size, std::initializer_list<int32_t> offsets);

// The document records that keep another subsystem's block in file order: each call turns a
// block of the record's size between memory order and file order (either way, the same swaps).
// 'EIMP' the impasto lighting (702 bytes), 'GGIO' the golden grid (68), 'LGIO' the layout grid
// (74), 'APST' the auto-painting settings (11812).
void convert_impasto_lighting_fields(uint8_t* block, int32_t size);
void convert_golden_grid_fields(uint8_t* block, int32_t size);
void convert_layout_grid_fields(uint8_t* block, int32_t size);
void convert_auto_painting_fields(uint8_t* block, int32_t size);
