// A vector shape of the layer stack; a shape group keeps its member shapes in members.
#pragma once

#include <cstdint>

#include "cruiser.h"
#include "tbx_basics.h"

class shape : public cruiser {
 public:
  shape();
  ~shape() override;

  void append_member(shape* member);

  uint32_t shape_words[2] = {0, 0};
  uint8_t shape_bytes[2] = {0, 0};
  uint32_t fill_colour = 0;    // profile conversion rewrites both colours
  uint32_t stroke_colour = 0;
  int16_t point_count = 0;
  TbxHandle points = nullptr;  // the control-point records; owned
  ListHead members;            // owned
  uint8_t shape_state[28] = {};
};
