// Span drawing through a DC's clip, for the shapes built from rows of pixels (lines, ellipses,
// polygons, glyphs). Internal to the layer.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "gdi_objects.h"

namespace plat {

// Rows of half-open x intervals, merged, so that an XOR mix touches each pixel once.
class SpanSet {
 public:
  void add(int y, int x0, int x1);
  void add_rect(int left, int top, int right, int bottom);
  const std::map<int, std::vector<std::pair<int, int>>>& rows() const { return rows_; }
  void normalise();

 private:
  std::map<int, std::vector<std::pair<int, int>>> rows_;
};

class Painter {
 public:
  explicit Painter(DcObject& dc);
  bool ok() const { return surface_ != nullptr; }
  // Logical coordinates; pixel is 0xAARRGGBB.
  void span(int y, int x0, int x1, uint32_t pixel, int rop2);
  void spans(const SpanSet& set, uint32_t pixel, int rop2);
  // Blends a colour over one logical pixel with a coverage of 0..255 (text).
  void blend(int x, int y, uint32_t pixel, int coverage);
  bool visible(int x, int y) const;
  // Narrows drawing further to a logical rectangle (text clipped to its box).
  void limit_to(const RECT& r);
  Surface* surface() const { return surface_.get(); }

 private:
  DcObject& dc_;
  std::shared_ptr<Surface> surface_;
  Region clip_;
  bool mono_;
};

}  // namespace plat
