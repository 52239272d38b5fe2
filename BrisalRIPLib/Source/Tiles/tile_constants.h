// Sizes and flag words shared by every part of the tile engine.
#pragma once

#include <cstdint>

namespace RIP {

constexpr int32_t kTileSide = 240;                       // values per tile row and column
constexpr int32_t kTileValues = kTileSide * kTileSide;   // 57600
constexpr int32_t kTileBytes = kTileValues * 4;          // 230400
constexpr int32_t kTileBudgetBytes = 230432;             // what the budget charges per tile
constexpr int32_t kMaskTileRowBytes = kTileSide * 4;     // 960 bytes per row of a byte plane
constexpr int32_t kMinTiles = 8;
constexpr int32_t kMaxTiles = 9319;
// Under an address-space limit: what the pool's reservation leaves to the rest of the program
// before it takes half of what remains.
constexpr uint64_t kAddressSpaceKept = 64ull << 20;
constexpr int32_t kTempGrowSlots = 101;
constexpr int32_t kSlotMapInitialBytes = 1000;
constexpr int32_t kAsyncSlots = 24;
constexpr int32_t kPrefetchMissLimit = 10;
constexpr int16_t kErrorTempFileNotCreated = 603;

// ITileControl::control_flags
constexpr uint32_t kCtlConstant = 0x8000;
constexpr uint32_t kCtlOnDisk = 0x10000;
constexpr uint32_t kCtlUndone = 0x20000;
constexpr uint32_t kCtlAliased = 0x40000;
constexpr uint32_t kCtlLost = 0x80000;

// ITile::tile_flags
constexpr uint32_t kTileFree = 1;
constexpr uint32_t kTileLocked = 4;
constexpr uint32_t kTileDirty = 8;
constexpr uint32_t kTileReadPending = 0x20;
constexpr uint32_t kTileGrabbed = 0x40;
constexpr uint32_t kTileScratch = 0x80;
constexpr uint32_t kTileReduced = 0x200;  // the entry's reduced copy holds for its values
constexpr uint32_t kTileConstant = 0x8000;
constexpr uint32_t kTileLost = 0x80000;

// Substitutes for the values of a tile the temp file could not take.
constexpr uint32_t kLostPixelValue = 0x00FF003F;
constexpr uint32_t kLostPixel10Value = 0x3FF000FF;

}  // namespace RIP
