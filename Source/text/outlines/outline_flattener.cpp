/*
 * Turns a cubic into a run of points by halving it repeatedly, with an explicit stack in place of
 * recursion. Reserve sets the depth and gets both buffers, Flatten fills the point buffer in order
 * along the curve, and Points hands out that buffer itself, so its contents last only until the
 * next Flatten.
 */
#include "text/outlines/outline_flattener.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/memory/reclaim_memory.h"
#include "QZAlloc.h"
#include "text/text_faults.h"

namespace {

// In bytes: room for six more points. A full subdivision writes 2^n + 1 points, 513 at depth 9,
// one more than the 2^n the buffer is sized by.
constexpr size_t kPointSlack = 48;

FloatPoint midpoint(FloatPoint a, FloatPoint b) { return FloatPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// One more try after the program gave memory back.
void* allocate(size_t bytes) {
  void* block = text_faults().core_alloc(bytes);
  if (!block && reclaim_memory()) block = text_faults().core_alloc(bytes);
  return block;
}

// How far the midpoint lies from the piece's chord; from its start when the chord has no length.
float distance_from_chord(FloatPoint start, FloatPoint end, FloatPoint m) {
  const float ux = end.x - start.x, uy = end.y - start.y;
  const float length = std::sqrt(ux * ux + uy * uy);
  const float dx = m.x - start.x, dy = m.y - start.y;
  if (length == 0.0f) return std::sqrt(dx * dx + dy * dy);
  // Cross product with the unit chord: for a chord from (0,0) to (10,0) and m at (5,3) it is |5 *
  // 0 - 3 * 1| = 3.
  return std::fabs(dx * (uy / length) - dy * (ux / length));
}

}  // namespace

void outline_record_bounds(const OutlineRecord& record, const OutlineRecord& next, FloatRect* out) {
  FloatRect r = FloatRect::Empty();
  for (const FloatPoint& p : {record.anchor, record.control1, record.control2, next.anchor}) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y);
    r.bottom = std::max(r.bottom, p.y);
  }
  *out = r;
}

OutlineFlattener::~OutlineFlattener() {
  QZfree(points_);
  QZfree(stack_);
}

void OutlineFlattener::Release() {
  QZfree(points_);
  QZfree(stack_);
  points_ = nullptr;
  stack_ = nullptr;
}

bool OutlineFlattener::Reserve(int16_t n) {
  // The depth must be equal, not just large enough, since depth_ also decides where Flatten stops
  // halving.
  if (points_ && depth_ == n) return true;
  Release();
  // Depth 14 gives at most 16385 points; depth 15 could give 32769, more than the int16_t count_
  // holds.
  if (n < 1 || n > 14) return false;
  points_ = static_cast<FloatPoint*>(allocate((size_t{1} << n) * sizeof(FloatPoint) + kPointSlack));
  if (points_) stack_ = static_cast<Frame*>(allocate(static_cast<size_t>(n) * sizeof(Frame)));
  if (points_ && stack_) {
    depth_ = n;
    return true;
  }
  Release();
  depth_ = -1;
  return false;
}

void OutlineFlattener::Flatten(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3, float tolerance) {
  count_ = 0;
  if (!points_ || !stack_ || depth_ < 1) return;
  auto write = [this](FloatPoint p) { points_[count_++] = p; };
  write(p0);
  if (p0.x == p1.x && p0.y == p1.y && p2.x == p3.x && p2.y == p3.y) {
    write(p3);
    return;
  }
  int top = 0;
  stack_[0].state = 1;
  stack_[0].piece[0] = p0;
  stack_[0].piece[1] = p1;
  stack_[0].piece[2] = p2;
  stack_[0].piece[3] = p3;
  while (top >= 0) {
    Frame& f = stack_[top];
    const FloatPoint* q = f.piece;
    const FloatPoint a = midpoint(q[0], q[1]), b = midpoint(q[1], q[2]), c = midpoint(q[2], q[3]);
    const FloatPoint ab = midpoint(a, b), bc = midpoint(b, c), m = midpoint(ab, bc);
    // The whole curve compares the tolerance with itself and so fails the test below: the midpoint
    // of a symmetric S lies on its chord and would pass for flat.
    const float flatness = top == 0 ? tolerance : distance_from_chord(q[0], q[3], m);
    if (tolerance > flatness || top == depth_ - 1) {
      write(m);
      write(q[3]);
      // Down the stack: a frame whose left half is done goes on with its right half; one whose
      // right half is done is finished too.
      for (--top; top >= 0; --top) {
        Frame& below = stack_[top];
        if (below.state == 2) {
          below.state = 3;
          Frame& next = stack_[top + 1];
          // The right half reuses the slot of the finished left half; state 3 makes the unwinding
          // pass over this parent later.
          std::copy(below.right, below.right + 4, next.piece);
          next.state = 1;
          ++top;
          break;
        }
      }
      continue;
    }
    f.state = 2;
    // One de Casteljau step: (0,0), (0,4), (4,4), (4,0) give m = (2,3), a right half (2,3), (3,3),
    // (4,2), (4,0) and a left half (0,0), (0,2), (1,3), (2,3).
    f.right[0] = m;
    f.right[1] = bc;
    f.right[2] = c;
    f.right[3] = q[3];
    Frame& left = stack_[top + 1];
    left.state = 1;
    left.piece[0] = q[0];
    left.piece[1] = a;
    left.piece[2] = ab;
    left.piece[3] = m;
    ++top;
  }
}

int16_t OutlineFlattener::Points(const FloatPoint** first) const {
  if (first) *first = points_;
  return count_;
}

OutlineFlattener* program_outline_flattener() {
  static OutlineFlattener* flattener = nullptr;
  if (!flattener) {
    flattener = new (std::nothrow) OutlineFlattener();
    if (!flattener && reclaim_memory()) flattener = new (std::nothrow) OutlineFlattener();
    if (!flattener) return nullptr;
  }
  if (!flattener->Reserve(OutlineFlattener::kProgramDepth)) {
    // The next use starts over with a new record rather than a half-made one.
    delete flattener;
    flattener = nullptr;
  }
  return flattener;
}
