// The table of program-owned variables that the program hands the layer at start-up; the layer
// reads and writes them through it for the whole run. Every slot is pointer-sized here; the
// fields keep the order of the table.
#pragma once

#include <cstdint>

#include "TbxCursor.h"
#include "TbxPattern.h"
#include "TbxScrapRecord.h"

struct TbxCGrafPort;
struct TbxBitMap;

constexpr uint16_t kTbxGlobalsVersion = 0x100;

struct TbxGlobalsTable {
  uint16_t size = sizeof(TbxGlobalsTable);
  uint16_t version = kTbxGlobalsVersion;
  int16_t* dialogFolderVolume = nullptr;  // negated volume of the file dialogs' remembered folder
  uint32_t* dialogFolderId = nullptr;
  void* layerOnlyA[9] = {};
  TbxCGrafPort** currentPort = nullptr;
  TbxPattern* white = nullptr;
  TbxPattern* black = nullptr;
  TbxPattern* gray = nullptr;
  TbxPattern* lightGray = nullptr;
  TbxPattern* darkGray = nullptr;
  TbxCursor* arrow = nullptr;
  TbxBitMap* screenBits = nullptr;
  int32_t* randomSeed = nullptr;
  TbxScrapRecord* scrap = nullptr;
  void* layerOnlyB[28] = {};
  uint8_t* resourceLoading = nullptr;  // automatic resource loading on (nonzero) or off
  void* layerOnlyC[7] = {};
  void* terminator[2] = {};
};

// 2 header words + 57 variable slots + 2 nulls.
static_assert(sizeof(TbxGlobalsTable) == 8 + 59 * sizeof(void*));
