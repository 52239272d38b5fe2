// What an area is filled with: one flat colour or a rectangle of 32-bit pixels, with its
// big-endian byte-stream form (the text layer keeps its two colours this way).
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct FillRecord {
  int16_t kind = 0;    // 0 a flat colour, anything else a pixel rectangle
  uint32_t color = 0;  // kind 0: 0x00RRGGBB, the top byte carried along
  ShortRect bounds;    // the pixel rectangle's extent
  uint32_t* pixels = nullptr;  // owned: (bottom - top) x (right - left) values, row after row
  uint8_t reserved[16] = {};

  FillRecord() = default;
  FillRecord(const FillRecord&) = delete;
  FillRecord& operator=(const FillRecord&) = delete;
  ~FillRecord() { FreePixels(); }

  // Reads one record from the stream and moves the cursor past it. False, with the cursor just
  // behind the kind byte, when no pixel block can be had even after freeing memory; false with
  // the cursor unmoved when the stream ends before the record does.
  bool Read(const uint8_t*& cursor, const uint8_t* end);
  // Writes the stream form (StreamSize bytes) and moves the cursor past it.
  void Write(uint8_t*& cursor) const;
  // 5 bytes for a colour, 9 + 4 per pixel for a rectangle.
  int32_t StreamSize() const;
  void FreePixels();
  // Kind 0, no pixels and cleared reserved bytes; the colour and bounds stay.
  void Clear();
};
