// The rows of the glass distortion: map values read from the chosen source, the row sums of
// the map's mean, and one output row whose pixels are displaced by the map and sampled. The
// passes own the row buffers and the direction state that these share; one pass runs at a time.
#pragma once

#include <cstdint>

class picture;
struct MaskChannel;

// What a sample changes in an output pixel, from the current channel row and the target.
enum class GlassTarget : uint8_t {
  mask,              // the low byte: a mask channel's value
  transparency,      // the top byte
  colour_and_alpha,  // all four bytes
  colour,            // the low three bytes
};

// The map sources of the using setting; 6 and up name channel row using - 5.
enum : int16_t {
  kGlassPaperGrain = 1,
  kGlassCloneDifference = 2,
  kGlassLuminance = 3,
  kGlassCloneLuminance = 4,
  kGlassChannel = 5,
};

// The buffers of one pass, width + 1 entries each; the map reader does nothing without all.
struct GlassRowBuffers {
  uint32_t* pixel = nullptr;   // the target's unprocessed row
  uint32_t* second = nullptr;  // clone or mask values; the pass's copy for the merge by mask
  uint8_t* bytes = nullptr;    // paper grain
};
GlassRowBuffers& glass_row_buffers();

// The direction of map kinds 2 (sine and cosine, 16.16) and 3 (256ths of a turn and two tables
// of 100 times the 16.16 sine and cosine).
struct GlassDirection {
  int32_t sin = 0, cos = 0;
  int32_t angle_offset = 0;
  int32_t* angle_sin = nullptr;
  int32_t* angle_cos = nullptr;
};
GlassDirection& glass_direction();
// False when the tables of map kind 3 cannot be had.
bool prepare_glass_direction(int16_t map, int32_t direc);
void release_glass_direction();

GlassTarget glass_target_kind(const picture* target);
// The mask channel of the current channel row, or null.
MaskChannel* glass_mask_channel();
// The 16.16 factor of a scale (which enters squared) over the map's mean.
int32_t glass_strength(float scale, double mean);

// Loads the target's row into the pixel-row buffer and count map values from the source.
void read_glass_map_row(picture* target, int16_t row, int16_t first_column, int16_t count, int16_t using_source,
                        uint8_t inv, uint16_t* out);
// The row's contribution to the mean; 0 without both rows.
float sum_glass_map_row(const uint16_t* current, const uint16_t* above, int16_t count, int16_t map);
// Width output pixels of the row whose first pixel lies at (x0, y), 16.16; out holds the
// unprocessed pixels, whose bytes the target kind leaves alone stay.
void glass_distort_row(picture* target, int32_t x0, int32_t y, const uint16_t* current, const uint16_t* above,
                       uint32_t* out, int16_t width, int32_t strength, int16_t nsamples, int16_t map, int16_t quality,
                       uint8_t preview, int32_t soften, uint8_t behind);
