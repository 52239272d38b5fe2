// The records the path and path-style suites exchange with plug-ins: a path's segments and a
// path's paint. Coordinates and colour values are 16.16; artwork y points up.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "tbx_fixed.h"

// Colour kinds.
constexpr int32_t kArtColorGray = 0;       // values[0]: the grey amount, 0 white to 1 black
constexpr int32_t kArtColorFourColor = 1;  // values[0..3]: cyan, magenta, yellow, black

struct AIColor {
  int32_t kind = kArtColorFourColor;
  Fixed values[16] = {};
};

struct KmwPathSegment {
  Fixed anchor[2] = {0, 0};
  Fixed in_point[2] = {0, 0};   // the control before the anchor
  Fixed out_point[2] = {0, 0};  // the control after it
  uint8_t corner = 0;
};

struct KmwPathStyle {
  uint8_t fill_on = 1;
  uint8_t stroke_on = 0;
  AIColor fill_color;
  uint8_t fill_overprint = 0;
  AIColor stroke_color;
  uint8_t stroke_overprint = 0;
  Fixed stroke_width = kFixedOne;
  int16_t dash_count = 0;
  Fixed line_cap = 0;   // 16.16, like every number of the record
  Fixed line_join = 0;
  Fixed miter_limit = 4 * kFixedOne;
  uint8_t clip = 0;
  Fixed resolution = 300 * kFixedOne;
  unsigned char name[256] = {};  // length-prefixed
};

// The bounds of art: left, top, right, bottom.
struct KmwFixedRect {
  Fixed left = 0, top = 0, right = 0, bottom = 0;
};
