#include "effects/current_gradient.h"

#include <algorithm>
#include <cmath>

#include "color/current_colours.h"
#include "palettes/small_pixmap.h"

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

int16_t current_gradient_type() {
  const CurrentGradient& g = current_gradient();
  const int16_t type = g.record ? g.record->type : 0;
  return type < 0 || type > 3 ? 0 : type;
}

int16_t current_gradient_order() {
  const CurrentGradient& g = current_gradient();
  return g.record ? g.record->order : 0;
}

int32_t current_gradient_spirality() {
  const CurrentGradient& g = current_gradient();
  return g.record && g.record->spirality != 0 ? g.record->spirality : 0x10000;
}

int32_t current_gradient_angle() {
  const CurrentGradient& g = current_gradient();
  return g.record ? g.record->angle : g.angle;
}

void render_gradient_preview(TbxHandle pixmap) {
  const int16_t rows = small_pixmap_rows(pixmap), columns = small_pixmap_columns(pixmap);
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  if (!pixels || rows <= 0 || columns <= 0) return;
  const CurrentGradient& g = current_gradient();
  const uint32_t from = g.record ? g.record->colours[0] : current_colours().current;
  const uint32_t to = g.record ? g.record->colours[1] : current_colours().background;
  const double angle = (g.record ? g.record->angle : g.angle) / 65536.0;
  const double dx = std::cos(angle), dy = std::sin(angle);
  // The run covers the rectangle's extent along the direction, centred on its middle.
  const double extent = std::max(std::fabs(dx) * columns + std::fabs(dy) * rows, 1.0);
  for (int16_t y = 0; y < rows; ++y)
    for (int16_t x = 0; x < columns; ++x) {
      const double along = ((x + 0.5 - columns / 2.0) * dx + (y + 0.5 - rows / 2.0) * dy) / extent + 0.5;
      const auto f = static_cast<uint32_t>(std::lround(std::clamp(along, 0.0, 1.0) * 256.0));
      uint32_t value = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        value |= ((a * (256 - f) + b * f) >> 8) << shift;
      }
      pixels[static_cast<size_t>(y) * columns + x] = value;
    }
}
