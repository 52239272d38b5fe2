// The size and kind of the next new document, kept for the run: the New Image dialog shows and
// edits it, File > New and the "new" session commands read and write it.
#pragma once

#include <cstdint>

struct NewImageSettings {
  int16_t width = 810;
  int16_t height = 500;
  double resolution = 72.0;
  int16_t width_unit = 2;
  int16_t height_unit = 2;
  int16_t resolution_unit = 1;
  uint32_t paper_color = 0xFFFFFFFF;  // 0x00RRGGBB; all ones is white
  uint8_t movie = 0;
  int16_t frames = 1;
};

NewImageSettings& new_image_settings();
