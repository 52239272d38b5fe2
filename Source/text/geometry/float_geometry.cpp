/*
 * Combines, moves, rounds and maps the single-precision rectangles of the text engine. Union and
 * Include can only widen a rectangle, while Inset, Offset and MapBounds test for emptiness first,
 * so the 1e38 start values are never shifted or mapped. MapBounds gathers its mapped corners
 * through Include, and a fixed-point map comes in through SetFixed.
 */
#include "text/geometry/float_geometry.h"

#include <algorithm>
#include <cmath>

#include "windows/view/FixedAffine.h"

void FloatRect::Union(const FloatRect& o) {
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

bool FloatRect::Inset(float dx, float dy) {
  // A rectangle can become empty here with the answer still false: sides 0 and 10 inset by 6
  // become 6 and 4.
  if (IsEmpty()) return true;
  left += dx;
  right -= dx;
  top += dy;
  bottom -= dy;
  return false;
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

void FloatRect::RoundOut(LongRect* out) const {
  out->left = static_cast<int16_t>(static_cast<int32_t>(std::floor(left)));
  out->top = static_cast<int16_t>(static_cast<int32_t>(std::floor(top)));
  out->right = static_cast<int16_t>(static_cast<int32_t>(std::ceil(right)));
  out->bottom = static_cast<int16_t>(static_cast<int32_t>(std::ceil(bottom)));
}

void FloatRect::GetCorners(FloatPoint* lt, FloatPoint* rt, FloatPoint* rb, FloatPoint* lb) const {
  LeftTop(lt);
  RightTop(rt);
  RightBottom(rb);
  LeftBottom(lb);
}

FloatPoint FloatAffine::Apply(FloatPoint p) const {
  return FloatPoint{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

FloatRect FloatAffine::MapBounds(const FloatRect& r) const {
  if (r.IsEmpty()) return r;
  FloatRect out;
  const FloatPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  // All four corners count once the map turns: a = 0, b = 1, c = -1, d = 0 takes 0, 0, 2, 1 to -1,
  // 0, 0, 2.
  for (const FloatPoint& corner : corners) {
    const FloatPoint q = Apply(corner);
    out.Include(q.x, q.y);
  }
  return out;
}

float FloatAffine::Scale() const { return std::sqrt(a * d - b * c); }

void FloatAffine::GetTerms(float* a_, float* b_, float* c_, float* d_, float* tx_, float* ty_) const {
  *a_ = a;
  *b_ = b;
  *c_ = c;
  *d_ = d;
  *tx_ = tx;
  *ty_ = ty;
}

void FloatAffine::SetFixed(int32_t a_, int32_t b_, int32_t c_, int32_t d_, int32_t tx_, int32_t ty_) {
  constexpr float kOne = 65536.0f;
  a = static_cast<float>(a_) / kOne;
  b = static_cast<float>(b_) / kOne;
  c = static_cast<float>(c_) / kOne;
  d = static_cast<float>(d_) / kOne;
  tx = static_cast<float>(tx_) / kOne;
  ty = static_cast<float>(ty_) / kOne;
}

void FloatAffine::SetFromFixedAffine(const FixedAffine& m) {
  int32_t xx = 0, yx = 0, xy = 0, yy = 0, mtx = 0, mty = 0, ox = 0, oy = 0;
  m.Get(&xx, &yx, &xy, &yy, &mtx, &mty, &ox, &oy);
  SetFixed(xx, yx, xy, yy, mtx, mty);
  const float fox = static_cast<float>(ox) / 65536.0f, foy = static_cast<float>(oy) / 65536.0f;
  // Reads a to d, so SetFixed has to run first. With a = 2, c = 0, ox = 10 and tx = 5, tx becomes
  // -15 and x = 10 lands on 5.
  tx -= a * fox + c * foy;
  ty -= b * fox + d * foy;
}
