// Freehand samples made into a shape of cubic Bezier segments: a tangent at every sample, spans
// cut at inflections and at horizontal or vertical extremes, one cubic fitted to each span
// (halved while it turns too much or its handles would overshoot), straight segments to the
// samples marked as corners.
#pragma once

#include <cstdint>
#include <vector>

class canvas;
class shape;

struct QuickCurveSample {
  double x = 0;  // document pixels
  double y = 0;
  double pressure = 0;
  double weight = 0;  // the distance to the next sample; the fit makes it the straightness
  double turn = 0;    // sine of the turn from this sample's tangent to the next one's
  double in_dir[2] = {0, 0};
  double out_dir[2] = {0, 0};
  uint8_t corner = 0;  // a straight segment arrives here
};

// The samples being fitted and their count, while fit_quick_curve runs (null otherwise); for a
// closed curve the record after the last repeats the first.
extern std::vector<QuickCurveSample>* quick_curve_samples;
extern int16_t quick_curve_sample_count;

// The fitted shape, painted and styled from the defaults, on top of the canvas's stack; null
// when it cannot be made. The samples (count n; one more record is used for a closed curve) get
// their weights, turns and directions.
shape* fit_quick_curve(canvas* c, std::vector<QuickCurveSample>& samples, int32_t n, bool closed);
// The point or points of the span from sample a to sample b of the samples being fitted (b = 0:
// to the repeat of sample 0 of a closed curve); a span that turns too much or would overshoot is
// halved, one that ends at a corner is a straight segment.
void fit_quick_curve_span(shape* s, int32_t a, int32_t b);
// The end point of an open curve, at the sample: its handles lie on it and no segment leaves it.
void append_quick_curve_end_point(shape* s, int32_t index);
