// The 64-byte header at the start of every section of a native document file. In the file every
// field is big-endian; in memory the fields are in the machine's order. The fields are not
// naturally aligned (a 32-bit field at 14), so the record is packed and read field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct RiffImageHeader {
  uint32_t version = 0;            // 0
  int16_t height = 0;              // 4
  int16_t width = 0;               // 6
  uint16_t flags = 0;              // 8
  uint16_t plane_kind = 0;         // 10: kind of planes 0 to 2; 1: 4-byte level entries
  int16_t levels = 0;              // 12
  uint32_t plane_offset[3] = {};   // 14, 18, 22
  uint32_t directory_offset = 0;   // 26
  uint16_t resolution_high = 0;    // 30: the canvas's resolution (16.16), or a layer's opacity
  uint16_t resolution_low = 0;     // 32
  int16_t code_nodes = 0;          // 34
  int16_t top = 0;                 // 36
  int16_t left = 0;                // 38
  float value = 0.0f;              // 40
  int16_t wet_top = 0;             // 44
  int16_t wet_left = 0;            // 46
  int16_t wet_bottom = 0;          // 48
  int16_t wet_right = 0;           // 50
  uint32_t resource_offset = 0;    // 52
  uint32_t next_offset = 0;        // 56
  uint32_t feather = 0;            // 60
};
#pragma pack(pop)

static_assert(sizeof(RiffImageHeader) == 64);
static_assert(offsetof(RiffImageHeader, plane_offset) == 14);
static_assert(offsetof(RiffImageHeader, directory_offset) == 26);
static_assert(offsetof(RiffImageHeader, resolution_high) == 30);
static_assert(offsetof(RiffImageHeader, code_nodes) == 34);
static_assert(offsetof(RiffImageHeader, value) == 40);
static_assert(offsetof(RiffImageHeader, wet_top) == 44);
static_assert(offsetof(RiffImageHeader, resource_offset) == 52);
static_assert(offsetof(RiffImageHeader, next_offset) == 56);
static_assert(offsetof(RiffImageHeader, feather) == 60);
