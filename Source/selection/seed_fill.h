// The fills' work state: the picture a fill reads (the canvas or a layer), the bounds it stays
// within, the rectangle it works on, the test a pixel must pass, and a one-bit work bitmap of
// the picture in which the filled pixels are marked. The paint bucket and the magic wand share
// it; a fill is prepared, its bitmap allocated, pixels marked (a 4-connected region from a seed,
// or every matching pixel), the marks used, the bitmap freed. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;
struct ChannelEntry;

// The 12008-byte first block of the seed fill's segment stack, allocated with the bitmap.
constexpr int32_t kSegmentStackBytes = 12008;
// A seed fill looks for the user's abort every this many segments.
constexpr int32_t kAbortCheckSegments = 4096;

using FillMatch = bool (*)(uint32_t pixel);

struct FillState {
  canvas* owner = nullptr;
  picture* target = nullptr;
  ShortRect bounds{};  // target coordinates
  // The bounds came from a played-back "paint_bucket_limit_rect" and hold for the next click.
  bool limit_rect_set = false;
  ShortRect area{};    // the rectangle of work; after a seed fill the filled pixels' bounds
  // The current colour when the fill began, and the middle of its area (target coordinates),
  // which gradients centre on.
  uint32_t colour = 0;
  int16_t centre_v = 0, centre_h = 0;
  FillMatch matches = nullptr;
  bool convert_layer_pixels = false;  // layer pixels are composited over white before the test
  // Layer pixels are replaced by the code of their transparency before the test (and a region
  // fill makes the pixels it fills opaque).
  bool transparency_codes = false;
  uint32_t seed_value = 0;      // the clicked pixel as the test compares it, 0x00RRGGBB
  int16_t fill_threshold = 0;   // tolerance plus feather
  int16_t mask_threshold = 0;         // 0 to 255: mask values above it count as selected
  // A fill goes into the mask of the canvas's selected channel row (a canvas mask channel, a
  // mask channel of the current layer or its layer mask) instead of the target's pixels.
  bool channel_target = false;
  ChannelEntry* channel_entry = nullptr;
  uint8_t* bitmap = nullptr;
  int32_t row_bytes = 0;
  void* segments = nullptr;
};
FillState& fill_state();

// A layer pixel whose top byte (its transparency) is not 0, composited over white.
uint32_t composite_over_white(uint32_t pixel);
// The code of a transparency: 0x808080 for an opaque pixel, 255 - t otherwise.
uint32_t transparency_code(uint32_t pixel);
// A pixel of the target as the fill's test sees it (composited or coded as the fill asks).
uint32_t fill_sample_value(uint32_t pixel);
// (|red difference| + |green difference| + |blue difference|) / 3 of two 0xRRGGBB values.
int32_t color_distance(uint32_t a, uint32_t b);
// The target's pixel at (h, v), clamped into the target, converted when the fill converts.
uint32_t fill_target_pixel(int32_t h, int32_t v);

// Allocates the zeroed bitmap of the target (rows of (width + 7) / 8 bytes) and the segment
// stack's first block; false when memory runs out (nothing is kept then).
bool alloc_fill_bitmap();
void free_fill_bitmap();
bool fill_bit(int32_t h, int32_t v);
void set_fill_bit(int32_t h, int32_t v);

// Marks every pixel of the 4-connected region of matching pixels around (h, v) within the
// bounds; the area becomes the filled pixels' bounds. Stops when the user aborts.
void seed_fill_region(int32_t h, int32_t v);
// Marks every matching pixel of the area.
void mark_matching_pixels();
