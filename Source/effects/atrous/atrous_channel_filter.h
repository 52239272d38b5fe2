// The smoothing filter over the 8-bit channels of picture planes that the focus commands and the
// woodcut share: repeated [1 2 1]/4 passes whose outer taps move twice as far apart with every
// pass (so the reach follows log2 of the radius), ending in one pass blended in by the fraction
// left over, and the high pass and unsharp mask made against that smoothing. The planes are
// worked through whole column and row runs of the tile engine, a scratch plane taking each
// pass's vertical stage; beyond the picture's edges a run repeats its end values, or wraps round
// when the picture tiles seamlessly.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"
#include "ShortRect.h"

class picture;

using FilterProgressFn = void (*)(float fraction);

// Where a pass's own progress lands in the whole operation's: base + scale * fraction. One for
// the process, so one filter operation runs at a time.
struct FilterProgressRelay {
  FilterProgressFn callback = nullptr;
  float base = 0.0f;
  float scale = 0.0f;
};
FilterProgressRelay& filter_progress_relay();
void report_filter_progress(float fraction);

// How far a smoothing of the radius reaches: 0 for 0, else floor(1.25 radius) + 1.
int16_t smoothing_margin(float radius);

class AtrousChannelFilter {
 public:
  AtrousChannelFilter();
  ~AtrousChannelFilter();
  AtrousChannelFilter(const AtrousChannelFilter&) = delete;
  AtrousChannelFilter& operator=(const AtrousChannelFilter&) = delete;

  // Takes the planes and the rectangle for the next operation and reserves lines for its longer
  // side with 200 to spare; false when the lines cannot be had.
  bool bind(::picture* target, picture_database source_plane, picture_database scratch_plane, const ShortRect* area);
  // Lines of at least n elements; they only ever grow. False (no lines at all) without memory.
  bool reserve_lines(int32_t n);

  // Runs of a pixel plane and of a mask plane (the mask byte in byte 0 of each element). Reads
  // beyond the picture repeat the end values, or wrap with the picture's wrap flag; writes are
  // clipped to the picture.
  void get_pixel_column(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                        uint32_t* buffer);
  void get_pixel_row(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                     uint32_t* buffer);
  void put_pixel_column(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                        const uint32_t* buffer);
  void put_pixel_row(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                     const uint32_t* buffer);
  void get_mask_column(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                       uint32_t* buffer);
  void get_mask_row(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                    uint32_t* buffer);
  void put_mask_column(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                       const uint32_t* buffer);
  void put_mask_row(::picture* target, picture_database plane, int16_t row, int16_t column, int16_t count,
                    const uint32_t* buffer);

  // One smoothing pass with the outer taps s apart, down the columns into the scratch plane and
  // along its rows back into the source; the fraction forms blend the pass in by f. The top-byte
  // and mask forms repeat a line's end samples, the colour forms read the real pixels around the
  // rectangle, the covered forms weight colours by opacity with empty pixels beyond the ends.
  void smooth_top_pass(int16_t s, FilterProgressFn progress);
  void smooth_top_fraction(int16_t s, float f, FilterProgressFn progress);
  void smooth_mask_pass(int16_t s, FilterProgressFn progress);
  void smooth_mask_fraction(int16_t s, float f, FilterProgressFn progress);
  void smooth_color_pass(int16_t s, FilterProgressFn progress, uint8_t top);
  void smooth_color_fraction(int16_t s, float f, FilterProgressFn progress, uint8_t top);
  void smooth_covered_pass(int16_t s, FilterProgressFn progress);
  void smooth_covered_fraction(int16_t s, float f, FilterProgressFn progress);

  // The operations: the source plane holds the result; `saved` receives the rectangle as it was.
  // A radius of 0 changes nothing.
  void blur_top(::picture* target, picture_database source_plane, picture_database scratch_plane,
                const ShortRect* area, float radius, FilterProgressFn callback);
  void blur_mask_plane(::picture* target, picture_database source_plane, picture_database scratch_plane,
                       const ShortRect* area, float radius, FilterProgressFn callback);
  void blur_color(::picture* target, picture_database source_plane, picture_database scratch_plane,
                  const ShortRect* area, float radius, FilterProgressFn callback, uint8_t top);
  void blur_covered_color(::picture* target, picture_database source_plane, picture_database scratch_plane,
                          const ShortRect* area, float radius, FilterProgressFn callback);
  void high_pass_top(::picture* target, picture_database source_plane, picture_database scratch_plane,
                     picture_database saved, const ShortRect* area, float radius, FilterProgressFn callback);
  void high_pass_mask_plane(::picture* target, picture_database source_plane, picture_database scratch_plane,
                            picture_database saved, const ShortRect* area, float radius, FilterProgressFn callback);
  void high_pass_color(::picture* target, picture_database source_plane, picture_database scratch_plane,
                       picture_database saved, const ShortRect* area, float radius, FilterProgressFn callback,
                       uint8_t top);
  void unsharp_top(::picture* target, picture_database source_plane, picture_database scratch_plane,
                   picture_database saved, const ShortRect* area, float radius, float highlight, float shadow,
                   FilterProgressFn callback);
  void unsharp_mask_plane(::picture* target, picture_database source_plane, picture_database scratch_plane,
                          picture_database saved, const ShortRect* area, float radius, float highlight, float shadow,
                          FilterProgressFn callback);
  void unsharp_color(::picture* target, picture_database source_plane, picture_database scratch_plane,
                     picture_database saved, const ShortRect* area, float radius, float highlight, float shadow,
                     uint8_t red, uint8_t green, uint8_t blue, FilterProgressFn callback, uint8_t top);

  uint32_t* line = nullptr;  // the line read from a plane
  uint32_t* work = nullptr;  // the filtered line
  int32_t capacity = 0;      // elements in each of the two
  ::picture* picture = nullptr;
  picture_database source;
  picture_database scratch;
  ShortRect rect;

 private:
  enum class Family : uint8_t { top, mask, color, covered };
  enum class Combine : uint8_t { high_pass, unsharp };
  struct Operation;

  void run(const Operation& op, ::picture* target, picture_database source_plane, picture_database scratch_plane,
           picture_database* saved, const ShortRect* area, float radius, FilterProgressFn callback);
  void full_pass(Family family, int16_t s, FilterProgressFn progress, uint8_t top);
  void fraction_pass(Family family, int16_t s, float f, FilterProgressFn progress, uint8_t top);
  void edge_pass(bool mask, int16_t s, int32_t weight, FilterProgressFn progress, bool covered);
  void color_stage(int16_t s, int32_t weight, FilterProgressFn progress, uint8_t top, bool fraction);
  void copy_rows(picture_database from, picture_database to, bool mask, FilterProgressFn callback);
  void combine_rows(const Operation& op, picture_database saved, FilterProgressFn callback);
};
