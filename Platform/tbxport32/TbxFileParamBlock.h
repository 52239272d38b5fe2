// The file parameter block of the parameter-block calls (read, write, close, end of file, file
// information). Every call completes before it returns and leaves its result in `result`, so
// the "still in progress" value is never seen.
#pragma once

#include <cstdint>

#include "TbxFileInfo.h"

constexpr int16_t kTbxPbInProgress = 1;

// Position modes of reads and writes.
constexpr int16_t kTbxFsAtMark = 0;
constexpr int16_t kTbxFsFromStart = 1;
constexpr int16_t kTbxFsFromLEOF = 2;
constexpr int16_t kTbxFsFromMark = 3;

struct TbxFileParamBlock {
  int16_t result = 0;
  int16_t refNum = 0;
  int8_t permission = 0;
  void* buffer = nullptr;
  int32_t requestCount = 0;
  int32_t actualCount = 0;
  int16_t positionMode = kTbxFsAtMark;
  int32_t positionOffset = 0;  // after a read or write: the new mark
  int32_t endOfFile = 0;       // answer of tbx_pb_get_eof
  // File information calls name the file by location.
  int16_t volume = 0;
  uint32_t folderId = 0;
  const unsigned char* name = nullptr;
  TbxFileInfo fileInfo;
};
