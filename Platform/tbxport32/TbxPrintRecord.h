// The print record: 120 bytes the program keeps for its whole run and hands to every printing
// call. The printer information gives the device resolution and the printable page in device
// dots (its top-left at 0, 0; the paper rectangle reaches past it by the margins); the style's
// device word carries the device type in its high byte; the job information the page range, the
// copies and whether the document is spooled (then printed with tbx_print_spool_file).
#pragma once

#include <cstdint>

#include "ShortRect.h"

constexpr int16_t kTbxPrintRecordVersion = 3;
constexpr int16_t kTbxPostScriptDevice = 3;  // the high byte of the device word
constexpr int16_t kTbxRasterDevice = 1;
constexpr int8_t kTbxSpooledJob = 1;

#pragma pack(push, 2)
struct TbxPrintInfo {
  int16_t iDev = 0;
  int16_t iVRes = 0;  // dots per inch
  int16_t iHRes = 0;
  ShortRect rPage;  // the printable page, device dots
};
struct TbxPrintStyle {
  int16_t wDev = 0;    // device type << 8
  int16_t iPageV = 0;  // the paper in 1/120 inch
  int16_t iPageH = 0;
  int8_t bPort = 0;
  int8_t feed = 0;
};
struct TbxPrintBandInfo {
  int16_t iRowBytes = 0;
  int16_t iBandV = 0;
  int16_t iBandH = 0;
  int16_t iDevBytes = 0;
  int16_t iBands = 0;
  int8_t bPatScale = 0;
  int8_t bUlThick = 0;
  int8_t bUlOffset = 0;
  int8_t bUlShadow = 0;
  int8_t scan = 0;
  int8_t bXInfoX = 0;
};
struct TbxPrintJob {
  int16_t iFstPage = 1;
  int16_t iLstPage = 9999;
  int16_t iCopies = 1;
  int8_t bJDocLoop = kTbxSpooledJob;
  int8_t fFromUsr = 0;
  uint32_t pIdleProc = 0;
  uint32_t pFileName = 0;
  int16_t iFileVol = 0;
  int8_t bFileVers = 0;
  int8_t bJobX = 0;
};
struct TbxPrintRecord {
  int16_t iPrVersion = kTbxPrintRecordVersion;
  TbxPrintInfo prInfo;
  ShortRect rPaper;
  TbxPrintStyle prStl;
  TbxPrintInfo prInfoPT;
  TbxPrintBandInfo prXInfo;
  TbxPrintJob prJob;
  int16_t printX[19] = {};
};
#pragma pack(pop)
static_assert(sizeof(TbxPrintRecord) == 120);

using TbxPrintRecordHandle = TbxPrintRecord**;
