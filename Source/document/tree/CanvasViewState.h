// The view state a canvas shares with its edit area, which keeps pointers to these fields and
// reads and writes them itself.
#pragma once

#include <cstdint>

#include "document/compositing/ViewTransform.h"
#include "document/tree/FixedPoint.h"
#include "ShortRect.h"

struct CanvasViewState {
  uint32_t view_word = 0;
  int32_t zoom = 0x10000;  // 16.16, window pixels per document pixel
  int32_t zoom_step = 0;   // the zoom code's own 16.16 value
  int16_t view_short = 0;
  int32_t view_area[4] = {0, 0, 0, 0};  // the third and fourth: view height and width
  uint8_t view_block[16] = {};
  ShortRect window_rect{100, 100, 300, 300};
  uint8_t view_extra[8] = {};
  uint32_t view_words[2] = {0, 0};
  FixedPoint window_centre{200 * 0x10000, 200 * 0x10000};
  FixedPoint document_centre;  // set from the size when the canvas is made
  uint32_t view_word2 = 0;
  int32_t rotation[4] = {0x10000, 0, 0, 0x10000};
  ViewTransform view_transform;
};
