// The filter between the brush tools and the stroke loop: it drops samples that add nothing.
// While the pen moves along a straight line with steady pen values, only the first and the last
// sample of the straight run reach the engine. One program-wide instance.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"

// The largest turn between two steps that still counts as straight, in radians.
constexpr double kStraightRunTurn = 0.031847;
// The reach radius of a run lies between these, in document pixels.
constexpr double kRunReachMinimum = 25.0;
constexpr double kRunReachMaximum = 100.0;
// Each compared pen value must stay within this band of the last sample passed on.
constexpr double kSteadyBandLow = 0.98;
constexpr double kSteadyBandHigh = 1.02;

class StrokePointFilter {
 public:
  static StrokePointFilter& instance();

  // Begins a stroke with its first sample (a held one is passed on first).
  void first_point(const BrushSavePnt& sample);
  // Offers the next sample.
  void next_point(const BrushSavePnt& sample);
  // Passes a held sample on.
  void flush();
  // Forgets a held sample.
  void reset();

  BrushSavePnt last{};       // the last sample passed on to the engine
  uint8_t pending = 0;       // a sample is held back
  BrushSavePnt direction{};  // the first sample held after last: the run's direction
  BrushSavePnt held{};       // the sample held now, the run's current end
  uint8_t active = 0;        // a first point was given; from then on next_point filters

 private:
  StrokePointFilter() = default;
  void pass_on(const BrushSavePnt& sample);
};

// Whether each of the pen values (pressure, tilt, bearing, wheel, rotation) of the sample lies
// within the steady band of the reference's.
bool pen_values_steady(const BrushSavePnt& reference, const BrushSavePnt& sample);
