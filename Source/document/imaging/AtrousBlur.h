// A separable smoothing of a rectangle of a float database in passes of the [1, 2, 1] / 4
// kernel with its outer taps spaced 1, 2, 4, ... apart, so that a blur of radius r takes about
// log2 r passes whatever r is.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"
#include "ShortRect.h"

using AtrousProgress = void (*)(float fraction);

// One process-wide relay that turns each pass's fraction into the fraction of the whole run.
struct AtrousProgressRelay {
  float relay_scale = 1.0f;
  float relay_offset = 0.0f;
  AtrousProgress relay_callback = nullptr;
};
extern AtrousProgressRelay atrous_relay;
void atrous_progress_relay(float fraction);

class AtrousBlur {
 public:
  AtrousBlur() = default;
  AtrousBlur(const AtrousBlur&) = delete;
  AtrousBlur& operator=(const AtrousBlur&) = delete;
  ~AtrousBlur();

  bool setup(picture_database source_db, picture_database scratch_db, const ShortRect* r);
  void atrous_pass(int32_t spacing, AtrousProgress progress);
  void fractional_pass(int32_t spacing, float fraction, AtrousProgress progress);
  void run(picture_database source_db, picture_database scratch_db, const ShortRect* r, float radius,
           AtrousProgress callback);
  void run_high_pass(picture_database source_db, picture_database scratch_db, picture_database saved,
                     const ShortRect* r, float radius, float amount, AtrousProgress callback);

  // 3 x 3 passes in place: a sharpening Laplacian of gain k mapped into [0, 1], and setting to
  // 1.0 each value above t1 whose eight neighbours are all above t2.
  void laplacian_pass(picture_database source_db, const ShortRect* r, float gain,
                      AtrousProgress callback);
  void saturate_surrounded(picture_database source_db, const ShortRect* r, float centre_threshold,
                           float neighbour_threshold, AtrousProgress callback);

  float* row_a = nullptr;
  float* row_b = nullptr;
  picture_database source;
  picture_database scratch;
  ShortRect rect;

 private:
  void free_rows();
  void filter_columns(AtrousProgress progress, float& p, float step, int32_t spacing);
  // The number of full passes and the fraction of the last one for a radius.
  bool pass_plan(float radius, int16_t& passes, float& fraction) const;
  template <typename Op>
  void three_by_three(picture_database source_db, const ShortRect* r, AtrousProgress callback, Op op);
};

// Filters a line of m values with spacing a (1 <= a, 2a <= m), ends replicated.
void atrous_filter_line(const float* in, float* out, int32_t m, int32_t spacing);

// Edge emphasis: the work values are kept in the copy plane, blurred with the radius, and each
// becomes its kept value + amount x (0.5 - blurred). Nothing for a radius of 0.
void emphasize_edges(picture_database work, picture_database scratch, picture_database copy, const ShortRect* r,
                     float edge_size, float amount, AtrousProgress callback);
