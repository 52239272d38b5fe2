// One colour call-out of a picture: the point whose visible colour is named and the point the
// label goes to, both relative to the picture that owns it, and the label (the nearest colour
// set name, with "*" when the match is not exact).
#pragma once

#include <cstdint>

constexpr int kAnnotationLabelBytes = 34;  // 33 characters and the terminator

struct Annotation {
  int16_t source_v = 0;
  int16_t source_h = 0;
  int16_t label_v = 0;
  int16_t label_h = 0;
  char label[kAnnotationLabelBytes] = {};
};
