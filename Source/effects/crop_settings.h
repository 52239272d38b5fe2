// The crop tool's settings and the canvas's crop rectangle: the ratio of width to height with its
// on/off switch (for the whole run), and the rectangle being cropped to, kept with the canvas as
// its first geometry block (zero-filled when made; empty until the user drags one).
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslEditArea;
class canvas;

constexpr int16_t kCropRatioWidthControl = 126;
constexpr int16_t kCropRatioHeightControl = 125;
constexpr int16_t kCropAspectRatioControl = 124;
constexpr int16_t kCropRectTopControl = 131;
constexpr int16_t kCropRectLeftControl = 129;
constexpr int16_t kCropRectBottomControl = 127;
constexpr int16_t kCropRectRightControl = 130;
constexpr int16_t kCropRectWidthControl = 132;
constexpr int16_t kCropRectHeightControl = 128;

struct CropSettings {
  double ratio_width = 1.0;
  double ratio_height = 1.0;
  double ratio = 1.0;  // width / height, 1.0 while the height is 0
  uint8_t keep_ratio = 0;
};
CropSettings& crop_settings();

// The document rectangle comes first: the block is its rectangle as the crop tool edits it.
struct CropRect {
  ShortRect document;  // document pixels; all zero: no crop rectangle
  ShortRect view;      // the same in the edit area, worked out before drawing
  uint8_t drawn = 0;   // its marquee is on the screen
};

// The canvas's crop block, made (empty) when it has none; null without memory.
CropRect* crop_rect_block(canvas* c);
// Its document rectangle.
ShortRect* crop_rect_record(canvas* c);
// A fresh empty block in place of the old one; false without memory.
bool reset_crop_rect(canvas* c);
void free_crop_rect(canvas* c);
// The current canvas's rectangle emptied, and the Info palette's selection geometry with it.
void clear_crop_rect();
// A drawn, non-empty marquee is taken off the screen.
void hide_crop_marquee(BrslEditArea* area);

// 16.16 values from the controls; the ratio follows.
void set_crop_ratio_width(int32_t value);
void set_crop_ratio_height(int32_t value);
void set_crop_aspect_ratio(bool on);
// The ratio controls and the current canvas's rectangle controls.
void refresh_crop_tool_controls();
