// A masked picture palette object (kind 1) read from a record of its own: the control rectangle
// as its bounds and draw rectangle, the second picture's rectangle, no pictures and no names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "palettes/objects/masked_picture_object.h"
#include "palettes/records/palette_stream.h"

namespace testkit {

inline std::unique_ptr<masked_24_bit_object> masked_picture_at(const ShortRect& control, const ShortRect& second = {}) {
  std::vector<uint8_t> record(76 + 274, 0);
  PaletteRecordWriter w(record.data(), record.size(), true);
  w.Short(1);
  w.Short(kMaskedPictureKind);
  w.Long(0x8000A00);
  w.Short(0);
  w.Short(0);
  for (int i = 0; i < 3; ++i) w.Rect(i == 2 ? ShortRect{} : control);
  w.Rect(second);
  w.Skip(32);
  w.Short(-1);
  w.Short(-1);
  PaletteRecordReader reader(record.data(), record.size());
  return std::make_unique<masked_24_bit_object>(reader);
}

}  // namespace testkit
