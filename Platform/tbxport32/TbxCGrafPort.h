// A colour graphics port: where drawing goes. The program allocates a zero-filled block of
// sizeof(TbxCGrafPort) and opens a port in it; windows and dialogs begin with one.
#pragma once

#include <cstdint>

#include "RgbColor16.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxPattern.h"
#include "TbxPixMap.h"
#include "TbxStdProcs.h"
#include "tbx_region.h"

constexpr uint16_t kTbxColorPortVersion = 0xC000;

// Pen (pattern) modes and copy (source) modes.
constexpr int16_t kTbxSrcCopy = 0;
constexpr int16_t kTbxSrcOr = 1;
constexpr int16_t kTbxSrcXor = 2;
constexpr int16_t kTbxSrcBic = 3;
constexpr int16_t kTbxNotSrcCopy = 4;
constexpr int16_t kTbxNotSrcOr = 5;
constexpr int16_t kTbxNotSrcXor = 6;
constexpr int16_t kTbxNotSrcBic = 7;
constexpr int16_t kTbxPatCopy = 8;
constexpr int16_t kTbxPatOr = 9;
constexpr int16_t kTbxPatXor = 10;
constexpr int16_t kTbxPatBic = 11;
constexpr int16_t kTbxNotPatCopy = 12;
constexpr int16_t kTbxNotPatOr = 13;
constexpr int16_t kTbxNotPatXor = 14;
constexpr int16_t kTbxNotPatBic = 15;
constexpr int16_t kTbxDitherCopy = 64;

// Text face bits.
constexpr uint8_t kTbxBold = 0x01;

struct TbxRegionRecorder;

struct TbxCGrafPort {
  int16_t device = 0;
  TbxPixMapHandle portPixMap = nullptr;
  uint16_t portVersion = 0;  // kTbxColorPortVersion once opened
  ShortRect portRect;
  TbxRgnHandle visRgn = nullptr;
  TbxRgnHandle clipRgn = nullptr;
  TbxPattern bkPat;
  TbxPattern fillPat;
  TbxPattern pnPat;
  ShortPoint pnLoc;
  ShortPoint pnSize;
  int16_t pnMode = 0;
  int16_t pnVis = 0;  // below 0: the pen draws nothing
  int16_t txFont = 0;
  uint8_t txFace = 0;
  int16_t txMode = 0;
  int16_t txSize = 0;  // 0: the default size
  RgbColor16 rgbFgColor;
  RgbColor16 rgbBkColor;
  // Screen (global) coordinates of the port's local (0, 0); windows set theirs, offscreen
  // ports take the pixel map's bounds (global = local - bounds' top-left).
  int32_t globalOriginH = 0;
  int32_t globalOriginV = 0;
  TbxRegionRecorder* regionRecorder = nullptr;  // the outline being recorded, or null
  TbxPixMapHandle ownPixMap = nullptr;          // the record the port made itself
  TbxStdProcs* grafProcs = nullptr;             // the program's procedures, or null: standard
};
