#include "text/geometry/float_geometry.h"

#include <algorithm>
#include <cmath>

void FloatRect::Union(const FloatRect& o) {
  if (o.IsEmpty()) return;
  if (IsEmpty()) {
    *this = o;
    return;
  }
  left = std::min(left, o.left);
  top = std::min(top, o.top);
  right = std::max(right, o.right);
  bottom = std::max(bottom, o.bottom);
}

void FloatRect::Include(float x, float y) {
  left = std::min(left, x);
  top = std::min(top, y);
  right = std::max(right, x);
  bottom = std::max(bottom, y);
}

void FloatRect::Inset(float dx, float dy) {
  if (IsEmpty()) return;
  left += dx;
  right -= dx;
  top += dy;
  bottom -= dy;
}

void FloatRect::Offset(float dx, float dy) {
  if (IsEmpty()) return;
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

IntRect FloatRect::RoundOut() const {
  if (IsEmpty()) return IntRect{0, 0, 0, 0};
  return IntRect{static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                 static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
}

FloatPoint FloatAffine::Apply(FloatPoint p) const {
  return FloatPoint{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

FloatRect FloatAffine::MapBounds(const FloatRect& r) const {
  FloatRect out;
  const FloatPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (const FloatPoint& corner : corners) {
    const FloatPoint q = Apply(corner);
    out.Include(q.x, q.y);
  }
  return out;
}
