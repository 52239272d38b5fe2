// The samples of a quick-curve stroke, collected while the pen moves: one working frisket of up
// to 5000 document points (16.16) with a value and a flag for each, drawn in the view as it grows
// (inverted, a line from each sample to the next). The quick-curve code reads them when the stroke ends. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "QZLongRect.h"
#include "windows/BrslEditArea.h"

struct Frisket;

constexpr int32_t kQuickCurveCapacity = 5000;

struct QuickCurveCapture {
  Frisket* frisket = nullptr;  // its points are the samples; last_point + 1 of them
  std::vector<int32_t> values;
  std::vector<uint8_t> flags;
  int32_t count = 0;
  ShortPoint drawn{};  // the window pixel the drawn path ends at
};
QuickCurveCapture& quick_curve_capture();

// Makes the working frisket and its buffers; false when memory is short.
bool create_quick_curve_buffers();
// Starts a capture at the 16.16 window point; the first flag is always 0.
void begin_quick_curve_capture(BrslEditArea* view, FixedPoint window_point, int32_t value, uint8_t flag);
// One more sample; nothing before a capture started or past the 5000th.
void add_quick_curve_point(BrslEditArea* view, FixedPoint window_point, int32_t value, uint8_t flag);
void mark_all_quick_curve_points();
// Draws the path on from its drawn end to the 16.16 window point, ahead of the samples stored, or,
// when `shown`, only moves the drawn end there because something else already shows that line.
void draw_quick_curve_ahead(BrslEditArea* view, FixedPoint window_point, bool shown);
// Redraws the view over the 16.16 document rectangle (the samples' bounds), taking the dots away.
void redraw_quick_curve_bounds(BrslEditArea* view, const LongRect& bounds);
