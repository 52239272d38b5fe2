#include "effects/current_gradient.h"

#include "color/current_colours.h"

CurrentGradient& current_gradient() {
  static CurrentGradient gradient;
  return gradient;
}

void set_current_gradient_angle(int32_t angle) {
  CurrentGradient& g = current_gradient();
  g.angle = angle;
  if (g.record) {
    g.record->angle = angle;
    g.record->changed = 1;
  }
}

void use_default_gradient() {
  CurrentGradient& g = current_gradient();
  auto record = std::make_unique<GradientRecord>();
  record->angle = g.angle;
  record->colours[0] = current_colours().current;
  record->colours[1] = current_colours().background;
  record->changed = 1;
  g.record = std::move(record);
}
