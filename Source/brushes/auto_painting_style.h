// Auto-painting styles: what one style sets (the underpainting values it shares with the
// underpainting panel, the brush, the stroke mode and the smart- and random-stroke values), the
// tables the style folders are read into, and the custom style the artist's own changes make.
#pragma once

#include <cstdint>

#include "brushes/smart_stroke_style.h"

struct AutoPaintingBlock;

struct AutoPaintingStyle {
  int32_t smart_blur;          // 16.16
  int16_t edge_effect;
  int16_t colour_scheme;       // 0-based item of the colour-scheme menu
  int16_t paper;               // index into the paper library, negative for none
  char brush_category[256];
  char brush_variant[256];
  int16_t custom_stroke_mode;  // 1 copy the source, 2 smart strokes, 3 random strokes
  int16_t smart_stroke_style;  // 1-based
  int32_t smart_stroke_detail;
  int16_t shape;
  int32_t randomness;
  uint8_t random_pressure;
  int32_t pressure;
  uint8_t random_length;
  int32_t length;
  uint8_t random_rotation;
  int32_t rotation;            // 16.16 radians
  int32_t brush_size;
  int32_t number_of_strokes;
};
static_assert(sizeof(AutoPaintingStyle) == 572);

inline constexpr int32_t kAutoPaintingStyleSlots = 30;
inline constexpr int32_t kSmartStrokeStyleSlots = 20;

struct AutoPaintingStyleTable {
  int16_t count;
  int16_t reserved;
  AutoPaintingStyle styles[kAutoPaintingStyleSlots];
};
struct SmartStrokeStyleTable {
  int16_t count;
  int16_t reserved;
  SmartStrokeStyle styles[kSmartStrokeStyleSlots];
};

// The style applied when the style folder yields none, and the style a reader starts from.
AutoPaintingStyle empty_folder_style();
AutoPaintingStyle reset_style();

AutoPaintingStyleTable& auto_painting_style_table();
SmartStrokeStyleTable& smart_stroke_style_table();
extern AutoPaintingStyle custom_auto_painting_style;
extern uint8_t custom_style_active;
bool custom_style_is_active();

// Entry item-1 of the table; item 0 or past the count leaves the destination as it is.
void get_auto_painting_style(AutoPaintingStyle& out, int16_t item);
// Entry number-1 of the smart-stroke table; returns the record's size, 0 when no entry is named.
int32_t get_smart_stroke_style(SmartStrokeStyle& out, int16_t number);

// The stroke-mode flags of a block from a style's custom stroke mode; other numbers leave them.
void apply_custom_stroke_mode(AutoPaintingBlock& block, int16_t mode);
// The style's random-stroke values (shape, randomness, the three random switches with pressure,
// length and rotation, brush size and number of strokes) into a block, the stroke name cleared
// so that the shape item stands.
void take_random_strokes_of_style(AutoPaintingBlock& block, const AutoPaintingStyle& style);
