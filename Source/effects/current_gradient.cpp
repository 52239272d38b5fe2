#include "effects/current_gradient.h"

#include "color/current_colours.h"

CurrentGradient& current_gradient() {
  static CurrentGradient gradient;
  return gradient;
}

unsigned char* current_gradient_name() {
  static unsigned char name[256] = {};
  return name;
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
  record->type = g.type;
  record->spirality = g.spirality;
  record->colours[0] = current_colours().background;
  record->colours[1] = current_colours().current;
  record->working_colours = 1;
  record->changed = 1;
  g.record = std::move(record);
}

int16_t current_gradient_type() {
  const int16_t type = current_gradient().type;
  return type < 0 || type > 3 ? 0 : type;
}

int16_t current_gradient_order() {
  const CurrentGradient& g = current_gradient();
  return g.record ? g.record->order : 0;
}

int32_t current_gradient_spirality() {
  const int32_t s = current_gradient().spirality;
  return s != 0 ? s : 0x10000;
}

int32_t current_gradient_angle() { return current_gradient().angle; }
