/*
 * Holds the style tables, the custom style and the starting values, and copies styles into a
 * settings block. The tables start with count 0 and are handed out by reference, so the lookups
 * find nothing until a reader fills them. A block's stroke mode and its random-stroke values are
 * set by two separate functions, and a caller that applies a whole style needs both.
 */
#include "brushes/auto_painting_style.h"

#include <cstring>

#include "brushes/auto_painting_settings.h"

AutoPaintingStyle custom_auto_painting_style = reset_style();
uint8_t custom_style_active = 0;

namespace {
constexpr int32_t kFixedOne = 0x10000;
constexpr int32_t kFixedPi = 205888;
}  // namespace

AutoPaintingStyle empty_folder_style() {
  AutoPaintingStyle s{};
  s.custom_stroke_mode = 2;
  s.smart_stroke_detail = kFixedOne;
  // The values are 16.16: 52429 is 0.8, 55706 is 0.85 and 0xC000 is 0.75.
  s.randomness = 52429;
  s.random_pressure = s.random_length = s.random_rotation = 1;
  s.pressure = 55706;
  s.length = 0xC000;
  s.rotation = kFixedPi;
  s.brush_size = 0xC000;
  s.number_of_strokes = kFixedOne;
  return s;
}

AutoPaintingStyle reset_style() {
  AutoPaintingStyle s{};
  s.custom_stroke_mode = 2;
  s.smart_stroke_detail = 26214;
  s.shape = 12;
  // 26214 is 0.4 in 16.16; the rotation below is about 2.513 radians, or 144 degrees. The three
  // random switches stay off.
  s.randomness = s.pressure = s.length = s.brush_size = s.number_of_strokes = 26214;
  s.rotation = 164692;
  return s;
}

AutoPaintingStyleTable& auto_painting_style_table() {
  // Kept for the whole run: the style menu's items index it.
  static auto* table = new AutoPaintingStyleTable{};
  return *table;
}

SmartStrokeStyleTable& smart_stroke_style_table() {
  static auto* table = new SmartStrokeStyleTable{};
  return *table;
}

bool custom_style_is_active() { return custom_style_active != 0; }

void get_auto_painting_style(AutoPaintingStyle& out, int16_t item) {
  const AutoPaintingStyleTable& t = auto_painting_style_table();
  // A bad item leaves the caller's record as it was, which is why chosen_auto_painting_style fills
  // in a fallback first.
  if (item < 1 || item > t.count) return;
  out = t.styles[item - 1];
}

int32_t get_smart_stroke_style(SmartStrokeStyle& out, int16_t number) {
  const SmartStrokeStyleTable& t = smart_stroke_style_table();
  if (number < 1 || number > t.count) return 0;
  out = t.styles[number - 1];
  return static_cast<int32_t>(kSmartStrokeStyleSize);
}

void take_random_strokes_of_style(AutoPaintingBlock& b, const AutoPaintingStyle& style) {
  std::memset(b.stroke_name, 0, sizeof b.stroke_name);
  b.shape = style.shape;
  b.randomness = style.randomness;
  b.random_pressure = style.random_pressure;
  b.pressure = style.pressure;
  b.random_length = style.random_length;
  b.length = style.length;
  b.random_rotation = style.random_rotation;
  b.rotation = style.rotation;
  b.brush_size = style.brush_size;
  b.number_of_strokes = style.number_of_strokes;
}

void apply_custom_stroke_mode(AutoPaintingBlock& b, int16_t mode) {
  if (mode < 1 || mode > 3) return;
  // All four flags are rewritten together, so changing mode leaves nothing of the previous one;
  // mode 2 raises both smart flags.
  b.copy_source = mode == 1;
  b.smart_stroke = b.smart_settings = mode == 2;
  b.random_strokes = mode == 3;
}

void fill_built_in_smart_stroke_style(SmartStrokeStyle& s) {
  std::memset(&s, 0, sizeof s);
  constexpr int32_t kPasses = 8;
  // The three tables hold one entry per pass. The averages and loops are whole numbers, multiplied
  // into 16.16 below, while the details are 16.16 already: 42598 is 0.65.
  constexpr int32_t kAverage[kPasses] = {2, 3, 4, 5, 5, 5, 5, 5};
  constexpr int32_t kDetails[kPasses] = {kFixedOne, kFixedOne, 0xC000, 42598, 39322, 36045, 34406, kFixedOne};
  constexpr int32_t kLoops[kPasses] = {1, 1, 1, 2, 4, 7, 11, 16};
  s.pass_count = kPasses;
  for (int32_t i = 0; i < kPasses; ++i) {
    s.clone_source_smoothing[i] = 4 * kFixedOne;
    s.avg_stroke_length[i] = kAverage[i] * kFixedOne;
    s.min_stroke_length[i] = 2 * kFixedOne;
    s.max_stroke_length[i] = 8 * kFixedOne;
    s.rand_stroke_length[i] = kFixedOne / 4;
    s.stroke_sampling[i] = kFixedOne / 4;
    s.gradient_threshold[i] = 15 * kFixedOne;
    s.details_threshold[i] = kDetails[i];
    s.loops[i] = kLoops[i] * kFixedOne;
    s.no_colour[i] = 1;
  }
}
