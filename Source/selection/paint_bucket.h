// The paint bucket: a click fills the 4-connected region of pixels whose colour lies within the
// tolerance of the clicked colour with the current colour; a drag first draws a rectangle that
// limits the fill when it is at least 16 window pixels wide or high. The fill tool routes its
// events here. Interface thread only.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

constexpr int16_t kBucketAntialiasControl = 91;
constexpr int16_t kBucketFeatherControl = 92;
constexpr int16_t kBucketToleranceControl = 93;
constexpr int16_t kBucketLimitMinimum = 16;
constexpr int16_t kBucketFillOperation = 48;

// The bucket's settings: tolerance and feather (whole values 0 to 255) and antialiasing.
struct BucketSettings {
  int16_t tolerance = 32;
  int16_t feather = 0;
  uint8_t antialias = 1;
};
BucketSettings& bucket_settings();
// Controls 92 and 93 from the feather and tolerance (16.16), 91 from the flag.
void sync_fill_controls();

// The press: the fill is prepared at the point; false when nothing can be filled there.
bool bucket_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point, bool played_back);
// The rectangle that limits the fill follows the pointer (an inverted band).
void bucket_mouse_drag(Vantyr::Brisal::Tools::DocMousePoint& point);
// The release: the fill, limited to the dragged rectangle when it is large enough.
void bucket_mouse_up(Vantyr::Brisal::Tools::DocMousePoint& point);
