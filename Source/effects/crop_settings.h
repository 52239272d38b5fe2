// The crop tool's settings and the canvas's crop rectangle: the ratio of width to height (16.16
// each) with its on/off switch, and the rectangle being cropped to, kept with the canvas as its
// first geometry block (zero-filled when made; empty until the user drags one).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;

constexpr int16_t kCropRatioWidthControl = 126;
constexpr int16_t kCropRatioHeightControl = 125;
constexpr int16_t kCropAspectRatioControl = 124;

struct CropSettings {
  int32_t ratio_width = 4 << 16;
  int32_t ratio_height = 3 << 16;
  uint8_t keep_ratio = 0;
};
CropSettings& crop_settings();

// The canvas's crop rectangle, made (empty) when it has none; null without memory.
ShortRect* crop_rect_record(canvas* c);
// Controls 126 and 125 from the ratio, 124 from its switch, and the open canvas's crop record.
void refresh_crop_controls();
