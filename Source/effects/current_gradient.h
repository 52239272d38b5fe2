// The gradient that fills paint with: its angle, a process-wide 16.16 value in radians that is
// also kept in the current gradient record when there is one, and the record itself, which is
// replaced by the two-colour gradient of the current colours when a fill asks for it afresh.
#pragma once

#include <cstdint>
#include <memory>


struct GradientRecord {
  int32_t angle = 0;         // 16.16 radians
  int16_t type = 0;          // 0 linear, 1 radial, 2 circular, 3 spiral
  uint32_t colours[2] = {};  // from the first colour to the second
  int16_t order = 0;         // 0 to 5: how positions run along the fill
  int32_t spirality = 0x10000;  // 16.16 turns of colour at the largest radius of a spiral
  uint8_t changed = 0;       // the colour ramp is to be built again
  uint8_t working_colours = 0;  // the two-colour gradient of the working colours, which follows them
};

// The options fills use live here (the record keeps its own copies of type, angle and
// spirality; its order is its own).
struct CurrentGradient {
  int32_t angle = 0;            // 16.16 radians
  int16_t type = 0;             // as the record's type
  int32_t spirality = 0x10000;  // 16.16
  std::unique_ptr<GradientRecord> record;
};

CurrentGradient& current_gradient();
// The current gradient's name (length-prefixed, 256 bytes), as the gradient palette shows it.
unsigned char* current_gradient_name();
// The angle becomes the current one, and the current record's, which is marked changed.
void set_current_gradient_angle(int32_t angle);
// The current gradient gives way to the linear two-colour gradient of the working colours (from
// the background colour to the current colour, following them) at the current angle, marked
// changed.
void use_default_gradient();
// What fills use: the options' type, angle and spirality (0 is read as 1.0) and the record's
// order (0 without a record).
int16_t current_gradient_type();
int16_t current_gradient_order();
int32_t current_gradient_spirality();
int32_t current_gradient_angle();
