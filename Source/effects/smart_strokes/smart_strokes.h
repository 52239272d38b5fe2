// Smart strokes: auto-painting strokes that start at a fixed, well-spread set of positions and
// run along the edges of the clone source's luminance, so that the painting follows the forms of
// the source. One engine object serves one painting run.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "brush_save_pnt.h"
#include "document/tree/picture_database.h"

// One start position, as fractions of the canvas width and height.
struct SmartStrokePoint {
  double x;
  double y;
};

class SmartStrokeEngine {
 public:
  static constexpr int32_t kStrokeCapacity = 1200;

  SmartStrokeEngine();
  ~SmartStrokeEngine();
  SmartStrokeEngine(const SmartStrokeEngine&) = delete;
  SmartStrokeEngine& operator=(const SmartStrokeEngine&) = delete;

  // Reads the point set from the program's own resources; false (nothing changed) without it.
  bool load_point_set();
  // The luminance differences to the row `distance` above and the column `distance` to the right
  // of (x, y): dy the upward one, dx minus the rightward one. True when they make an edge of at
  // least `threshold`.
  bool sample_edge(double x, double y, double* dx, double* dy, int16_t distance, int16_t threshold);
  // Grows a stroke from every position of the point set across the luminance plane and paints
  // the accepted ones with the current brush; loops of 0 or less repeat until the user stops.
  int32_t trace_strokes(int32_t loops, bool details_rule, int16_t gradient_threshold, double details_threshold,
                        double size, double average_length, double minimum_length, double maximum_length,
                        double length_spread, double sampling, bool* cancelled);
  // The whole run over the clone source; with use_style_brushes every smart-stroke style of the
  // auto-painting settings paints in its own brush, size and colour.
  int32_t paint(bool use_style_brushes);
  // Four passes of a disc average of the given radius over the plane's luminance byte inside
  // rect; false when the user stopped it or memory ran out.
  bool blur_luminance(ShortRect rect, float radius);

  uint8_t loaded = 0;
  int32_t point_count = 0;
  int32_t sample_count = 0;
  SmartStrokePoint* points = nullptr;
  BrushSavePnt* samples = nullptr;
  picture_database luminance;  // luminance 0..255 in the top byte of each value
  int32_t height = 0;
  int32_t width = 0;

 private:
  void paint_stroke(int32_t n, double sampling);
};
