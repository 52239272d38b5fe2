// The native-file routines: the section header and the preview pixel map between file order
// (big-endian) and memory order, the section's resolution, and a native file opened over an
// IDataStream for its dimensions.
#pragma once

#include <cstdint>

#include "IDataStream.h"
#include "RiffImageHeader.h"

// Converts every field by its width, in place; calling it twice gives the header back.
void riffByteSwapHeader(RiffImageHeader* header);
// Pixels per inch from the two halves at 30 and 32 of a header in memory order.
float getPictureResolution(const RiffImageHeader* header);
// Converts a preview block (top, left, bottom, right as 16-bit values, then 32-bit pixels) from
// file to memory order in place; never touches a byte at or beyond length.
void riffByteSwapPixMap(void* block, int32_t length);

// A native file opened for its first section. The slot order is fixed: the callers end its use
// through the third operation and ask its dimensions through the fourth.
class IRiffFile {
 public:
  virtual ~IRiffFile() = default;                                  // 1
  virtual float Resolution() = 0;                                  // 2
  virtual void Release() = 0;                                      // 3: also releases the stream
  virtual void GetDimensions(int32_t* width, int32_t* height) = 0;  // 4
};

// Reads the first section's header from the start of the stream; null when the stream holds no
// native file (the stream is released then). The file object takes the stream over.
IRiffFile* riffOpenFile(IDataStream* stream);
