// A list: a grid of cells (row v, column h) shown in a view rectangle of a window, with a
// selection, optional scroll bars and a list definition that draws the cells.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"

struct TbxWindowRecord;
struct TbxControlRecord;
struct TbxListCells;

// Selection flags.
constexpr int8_t kTbxListOnlyOne = static_cast<int8_t>(0x80);
constexpr int8_t kTbxListExtendDrag = 0x40;
constexpr int8_t kTbxListNoDisjoint = 0x20;
constexpr int8_t kTbxListNoExtend = 0x10;
constexpr int8_t kTbxListNoNilHilite = 0x02;
// List flags.
constexpr int8_t kTbxListDoVAutoscroll = 0x02;
constexpr int8_t kTbxListDoHAutoscroll = 0x01;

struct TbxListRecord {
  ShortRect rView;
  TbxWindowRecord* port = nullptr;
  ShortPoint indent{0, 4};
  ShortPoint cellSize;
  ShortRect visible;  // the cells in view: top and left the first, bottom and right past the last
  TbxControlRecord* vScroll = nullptr;
  TbxControlRecord* hScroll = nullptr;
  int8_t selFlags = 0;
  uint8_t lActive = 1;
  int8_t listFlags = 0;
  uint32_t clikTime = 0;
  ShortPoint lastClick{-1, -1};
  int32_t refCon = 0;
  TbxHandle listDefProc = nullptr;  // the 'LDEF' resource, or null for the layer's text cells
  ShortRect dataBounds;             // columns left..right, rows top..bottom
  uint8_t drawing = 1;
  TbxListCells* cells = nullptr;    // the layer's
};
