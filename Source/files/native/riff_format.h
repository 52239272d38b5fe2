// The native document format's records and numbers: section flags and versions, plane kinds and
// slots, the plane directory entry, the resource header and the stored code-tree node. Every
// field is big-endian in the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RiffImageHeader.h"
#include "tbx_basics.h"

// Section versions.
constexpr uint32_t kRiffVersionPlanes = 0x22000;     // the canvas; layers with planes
constexpr uint32_t kRiffVersionNoPlanes = 0x20000;   // sections without planes; layer masks
constexpr uint32_t kRiffVersionDirectory = 0x21000;  // directory slots from 3 on
constexpr uint32_t kRiffVersionDepth = 0x22000;      // the depth plane

// Section flags.
constexpr uint16_t kRiffUncompressed = 0x0001;
constexpr uint16_t kRiffCanvasSection = 0x0002;
constexpr uint16_t kRiffFileMode2 = 0x0004;
constexpr uint16_t kRiffWatercolour = 0x0008;  // canvas: an old wet area in plane 1
constexpr uint16_t kRiffNoLevelTable = 0x0010;
constexpr uint16_t kRiffLiquidInk = 0x0020;
constexpr uint16_t kRiffLayerMask = 0x0040;
constexpr uint16_t kRiffText = 0x0080;
constexpr uint16_t kRiffItemSection = 0x0100;
constexpr uint16_t kRiffSelected = 0x0200;
constexpr uint16_t kRiffTransparencyInUse = 0x0400;
constexpr uint16_t kRiffRestricted = 0x0800;
constexpr uint16_t kRiffOutside = 0x1000;
constexpr uint16_t kRiffTransparencyInverted = 0x2000;
constexpr uint16_t kRiffShape = 0x4000;
constexpr uint16_t kRiffPlugin = 0x8000;
// Every section after the canvas: no level table and not the canvas.
constexpr uint16_t kRiffLayerSectionFlags = kRiffNoLevelTable | kRiffItemSection;

// Plane kinds.
constexpr uint16_t kRiffPlaneGrey = 0;
constexpr uint16_t kRiffPlaneLevels4 = 1;  // in the header: the level table has 4-byte entries
constexpr uint16_t kRiffPlaneValues = 5;
constexpr uint16_t kRiffPlanePixels = 7;
constexpr uint16_t kRiffPlaneMask = 8;
constexpr uint16_t kRiffPlaneDepth = 9;
constexpr bool riff_kind_is_wide(uint16_t kind) {
  return kind == kRiffPlaneValues || kind == kRiffPlanePixels || kind == kRiffPlaneDepth;
}

// Plane slots: colour, second plane, wet paint; mask channels from 3; after the m channels one
// empty slot and then the depth plane.
constexpr int16_t kRiffSlotColour = 0;
constexpr int16_t kRiffSlotSecond = 1;
constexpr int16_t kRiffSlotWet = 2;
constexpr int16_t kRiffSlotFirstChannel = 3;
constexpr int16_t riff_slot_count(int16_t channels, bool depth) {
  return static_cast<int16_t>(channels + 5 + (depth ? 1 : 0));
}
constexpr int16_t riff_depth_slot(int16_t channels) { return static_cast<int16_t>(channels + 4); }

constexpr int32_t kRiffHeaderBytes = 64;
constexpr int32_t kRiffLevelTableBytes = 256;
constexpr int16_t kRiffLevels = 256;
constexpr float kRiffCanvasValue = 1.8f;

#pragma pack(push, 1)
struct RiffPlaneEntry {
  uint16_t kind = 0;
  uint16_t zero = 0;
  uint32_t offset = 0;  // 0: the slot is empty
};

struct RiffResourceHeader {
  uint32_t total_length = 0;  // header, name, data and the fill byte after odd data
  uint32_t type = 0;
  int16_t id = 0;
  uint16_t data_offset = 0;  // 18 + name length
  uint32_t data_length = 0;
  uint16_t name_length = 0;  // 0, or the name's length byte and characters rounded up to even
};

// A stored code-tree node: each branch 0x8000 + a byte value (a leaf) or 4 x a node's index.
struct RiffCodeNode {
  int16_t zero = 0;
  int16_t one = 0;
};
#pragma pack(pop)

static_assert(sizeof(RiffPlaneEntry) == 8);
static_assert(sizeof(RiffResourceHeader) == 18);
static_assert(offsetof(RiffResourceHeader, data_length) == 12);
static_assert(sizeof(RiffCodeNode) == 4);

// The file's type and creator, and the extension of native documents.
constexpr uint32_t kNativeFileType = fourcc("RIFF");
constexpr uint32_t kProgramCreator = fourcc("VOV1");

void riff_swap_plane_entry(RiffPlaneEntry& e);
void riff_swap_resource_header(RiffResourceHeader& h);
