// Where a dab model gathers the small marks one dab is made of (bristle tips, droplets, short
// strokes): the coverage of the marks unites (each mark covers a share of what the others left),
// and each pixel's colour is the marks' colours weighted by their coverage there.
#pragma once

#include <cstdint>
#include <vector>

#include "Tiles/rip_rect.h"

struct Footprint;

namespace dabworks {

class SpotCanvas {
 public:
  // Starts a dab over the rectangle (target pixels); with_colours keeps a colour for each pixel.
  void begin(const Rect& rect, bool with_colours);
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // A soft round mark of the given radius, strength 0 ... 1 at its centre.
  void spot(double x, double y, double radius, double strength, uint32_t colour);
  // One whole pixel.
  void pixel(int32_t x, int32_t y, double strength, uint32_t colour);
  // A short stroke from (x0, y0) to (x1, y1), half_width either side, softened at its rim.
  void segment(double x0, double y0, double x1, double y1, double half_width, double strength, uint32_t colour);
  // A coverage value laid directly (the solid dabs), with its colour.
  void cover(int32_t x, int32_t y, double coverage, uint32_t colour);

  // The dab as a footprint: 16-bit coverage, and the colours when kept.
  void finish(Footprint& out) const;

  const Rect& rect() const { return rect_; }

 private:
  void add(int32_t index, double c, uint32_t colour);

  Rect rect_{0, 0, 0, 0};
  int32_t width_ = 0, height_ = 0;
  bool colours_ = false;
  std::vector<float> cover_, r_, g_, b_, weight_;
};

}  // namespace dabworks
