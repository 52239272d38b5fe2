// A vector shape of the layer stack; a shape group keeps its member shapes in members.
#pragma once

#include <cstdint>

#include "document/tree/cruiser.h"
#include "tbx_basics.h"

class layer;

// The kind of outline a shape was made as.
constexpr int16_t kShapeCodeFree = 100;
constexpr int16_t kShapeCodeRectangle = 101;
constexpr int16_t kShapeCodeOval = 102;  // inscribed in the rectangle
constexpr int16_t kShapeCodeOther = 103;

class shape : public cruiser {
 public:
  shape();
  ~shape() override;

  void append_member(shape* member);

  uint32_t shape_words[2] = {0, 0};
  uint8_t shape_bytes[2] = {0, 0};
  uint32_t fill_colour = 0;    // profile conversion rewrites both colours
  uint32_t stroke_colour = 0;
  // The stroke style (join in the low four bits, a second style in the high four) and a second
  // style byte; the stroke width and the last paint value; three further style settings.
  uint8_t style_bytes[2] = {0, 0};
  uint32_t stroke_width = 0;  // 16.16 pixels
  uint32_t paint_value = 0;
  int16_t style_values[3] = {0, 0, 0};
  int32_t exact_bounds[4] = {0, 0, 0, 0};  // top, left, bottom, right in 16.16 pixels
  int16_t shape_code = kShapeCodeFree;
  int16_t point_count = 0;
  TbxHandle points = nullptr;  // the control-point records; owned
  ListHead members;            // owned
  uint8_t shape_state[28] = {};
  // The fill and the stroke as pixels, which the composites drawn outside the window and vector
  // export combine; owned, replaced when the shape has changed since they were made (the key
  // sums up what they were made from).
  layer* cached_fill_render = nullptr;
  layer* cached_stroke_render = nullptr;
  uint64_t cached_render_key = 0;
};
