#include "brushes/auto_painting_settings.h"

#include <cstring>

#include "app/dialogs/feature_availability.h"
#include "brushes/auto_painting_palette.h"

namespace {
constexpr int32_t kFixedOne = 0x10000;
}

void AutoPaintingSettings::init(AutoPaintingBlock& b) {
  std::memset(&b, 0, sizeof b);
  // No style was read: mode 2, smart-stroke style 1 and the empty-folder style's random-stroke
  // values with all three random flags on.
  b.smart_stroke = 1;
  b.smart_settings = 1;
  b.smart_stroke_style = 1;
  b.smart_stroke_detail = kFixedOne;
  b.shape = 1;
  b.randomness = 52429;  // 0.8
  b.random_pressure = 1;
  b.pressure = 55706;  // 0.85
  b.random_length = 1;
  b.length = 0xC000;  // 0.75
  b.random_rotation = 1;
  b.rotation = 205888;  // pi
  b.brush_size = 0xC000;
  b.speed = kFixedOne;
  b.number_of_strokes = kFixedOne;
}

AutoPaintingSettings& auto_painting_settings() {
  static AutoPaintingSettings* settings = [] {
    auto* s = new AutoPaintingSettings;
    AutoPaintingSettings::init(*s);
    s->running = 0;
    s->current_stroke_item = 1;
    return s;
  }();
  return *settings;
}

void AutoPaintingSettings::run() { report_feature_unavailable("Auto-Painting"); }

void AutoPaintingSettings::set_stroke(int16_t stroke) {
  shape = stroke;
  current_stroke_item = stroke;
}

void AutoPaintingSettings::Snapshot(AutoPaintingBlock& out) {
  out = static_cast<const AutoPaintingBlock&>(auto_painting_settings());
}

void AutoPaintingSettings::Restore(const AutoPaintingBlock& in) {
  static_cast<AutoPaintingBlock&>(auto_painting_settings()) = in;
}
