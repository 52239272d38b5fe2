// The focus filter engine: soften, high pass, sharpen and motion blur of one rectangle of a
// picture, with a flat-topped elliptical kernel whose running row sums slide along each row, so
// a pixel costs the kernel's height and not its area. What is filtered follows the canvas's
// selected channel row: a mask channel's values, the top byte of the pixels, or their colour
// (lightness only for high pass and sharpen).
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class IPictureDatabase;
class picture;
class picture_database;

enum FilterMode : int16_t {
  kFilterSoften = 0,
  kFilterHighPass = 1,
  kFilterSharpen = 2,  // parameters: highlight gain, shadow gain (0..1)
  kFilterMotionBlur = 3,  // parameters: angle in radians, thinness
};

// The rows of the kernel: each row offset from the top row holds a span of columns, from
// start (relative to the centre) for count pixels.
struct KernelShape {
  struct Row {
    int16_t start = 0;
    int16_t count = 1;
  };
  std::vector<Row> rows;  // top to bottom, consecutive
  int16_t y_top = 0;      // row offset of rows[0]
  int16_t x_min = 0, x_max = 0;
  int16_t pixel_count = 0;
};

// What the canvas's selected channel row asks a focus filter of the target to work on: a mask
// channel's values (at mask row = target row - mask_row, likewise the columns), the top byte of
// the pixels, or else their colour.
struct ChannelChoice {
  IPictureDatabase* mask = nullptr;
  const picture_database* mask_member = nullptr;  // the plane that holds `mask`
  int16_t mask_row = 0, mask_column = 0;
  bool top_byte = false;
};
ChannelChoice channel_choice(const picture* target);

// The ellipse with semi-axis radius along angle and radius * thinness across it (the angle
// counterclockwise from the horizontal as the screen shows it); false for a degenerate kernel.
bool build_kernel_shape(float radius, float angle, float thinness, KernelShape* out);

// Filters rect (the picture's own coordinates; in preview mode the preview's source rectangle)
// with the mode. Outside preview mode the caller has taken the undo checkpoint: an abort during
// the progress undoes it. merge blends each row with the old one through the selection mask;
// preview fills the effect preview and writes nothing. True when every row was filtered.
bool blur_sharpen_rect(int16_t mode, picture* target, const ShortRect& rect, float radius, float parameter_1,
                       float parameter_2, uint8_t merge_through_selection, uint8_t preview);
