// The two passes of the glass distortion over a rectangle of a target: the plain one reads the
// map as its source gives it; the softened one writes the map into a plane of its own over a
// grown rectangle, box-blurs it and reads the blurred values (64 times the map). Applying, the
// results go to a scratch plane that reaches the target after the last row, so that samples
// always read unprocessed pixels; previewing, they go into the effect preview.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

struct GlassPassInput {
  float scale = 1.0f;
  int16_t using_source = 1;
  int32_t soften = 0;  // 16.16; only the softened pass reads it
  uint8_t inv = 0;
  uint8_t merge_by_mask = 0;
  int16_t nsamples = 1;
  int16_t map = 1;
  uint8_t preview = 0;
  float* normalize = nullptr;  // the mean to use; null or 0: measured
  int32_t direc = 0;
  int16_t quality = 2;
  uint8_t behind = 0;
};

// Both return the map mean used; 0 after a failure or a user abort (the target then untouched).
float glass_distortion_pass(picture* target, picture* owner, const ShortRect& rect, const GlassPassInput& in);
// The softened pass previewing with shown: the map is softened over rect, the shown area grown by
// glass_softened_reach, so that what it shows reads the softened map as the result over the whole
// area does; the mean is measured, and the rows distorted, over the shown part alone.
float glass_distortion_softened_pass(picture* target, picture* owner, const ShortRect& rect, const GlassPassInput& in,
                                     const ShortRect* shown = nullptr);
// How far the softened map at a pixel depends on the map around it, the row above and the
// column after included.
int32_t glass_softened_reach(int32_t soften);

// count map values of the map plane from the row and column (the rectangle's height and width
// as its edges), and the output row's unprocessed content into the pixel-row buffer.
void read_softened_map_row(picture* target, int16_t rect_height, int16_t rect_width, int16_t count, uint16_t* out,
                           int16_t row, int16_t first_column);
// The pixels by which the softened pass grows its rectangle: soften_margin of the surface relief.
// Box-blurs the target's map plane around the rectangle; false when the user stopped it.
bool soften_map_plane(const ShortRect& rect, int32_t soften, bool wrap, picture* target, uint8_t preview);
