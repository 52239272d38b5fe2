// Regions as sorted, non-overlapping rectangle lists in y-x bands.
//
// Every operation keeps the canonical form (bands sorted top to bottom, rectangles in a band
// sorted left to right, touching rectangles merged, equal adjacent bands merged), so two regions
// covering the same pixels compare equal rectangle by rectangle.
#pragma once

#include <vector>

#include "win32_types.h"

namespace plat {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);
  static Region from_rects(const std::vector<RECT>& rects);  // union of any rectangles

  bool empty() const { return rects_.empty(); }
  bool is_rect() const { return rects_.size() == 1; }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;  // all zero when empty

  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);

  Region intersect(const Region& o) const;
  Region unite(const Region& o) const;
  Region subtract(const Region& o) const;
  Region exclusive_or(const Region& o) const;

  bool operator==(const Region& o) const;
  bool operator!=(const Region& o) const { return !(*this == o); }

 private:
  enum class Op { And, Or, Diff, Xor };
  static Region combine(const Region& a, const Region& b, Op op);
  std::vector<RECT> rects_;
};

}  // namespace plat
