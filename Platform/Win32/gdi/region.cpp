#include "region.h"

#include <algorithm>

namespace plat {
namespace {

struct Span {
  int left;
  int right;
};

bool valid(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

// The x spans of a canonical region's band that covers the rows [y0, y1). `start` skips the
// bands above y0 for good: calls come with y0 increasing.
void spans_at(const std::vector<RECT>& rects, size_t* start, int y0, int y1,
              std::vector<Span>* out) {
  out->clear();
  while (*start < rects.size() && rects[*start].bottom <= y0) ++*start;
  for (size_t i = *start; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (r.top > y0) break;  // bands are sorted by top
    if (r.bottom >= y1) out->push_back({r.left, r.right});
  }
}

// Appends bands top to bottom, extending the previous band when the spans repeat.
class BandWriter {
 public:
  explicit BandWriter(std::vector<RECT>* out) : out_(out) {}
  void add(int y0, int y1, const std::vector<Span>& spans) {
    if (spans.empty()) {
      have_previous_ = false;
      return;
    }
    bool same = have_previous_ && previous_bottom_ == y0 && previous_.size() == spans.size();
    for (size_t k = 0; same && k < spans.size(); ++k)
      same = previous_[k].left == spans[k].left && previous_[k].right == spans[k].right;
    if (same) {
      for (size_t k = previous_first_; k < out_->size(); ++k) (*out_)[k].bottom = y1;
    } else {
      previous_first_ = out_->size();
      for (const Span& s : spans) out_->push_back({s.left, y0, s.right, y1});
      previous_ = spans;
    }
    previous_bottom_ = y1;
    have_previous_ = true;
  }

 private:
  std::vector<RECT>* out_;
  std::vector<Span> previous_;
  size_t previous_first_ = 0;
  int previous_bottom_ = 0;
  bool have_previous_ = false;
};

std::vector<int> edges_of(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<int> ys;
  ys.reserve((a.size() + b.size()) * 2);
  for (const auto* list : {&a, &b})
    for (const RECT& r : *list) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

Region::Region(const RECT& r) {
  if (valid(r)) rects_.push_back(r);
}

Region Region::from_rects(const std::vector<RECT>& rects) {
  std::vector<RECT> sorted;
  for (const RECT& r : rects)
    if (valid(r)) sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<int> ys = edges_of(sorted, {});
  Region out;
  BandWriter writer(&out.rects_);
  std::vector<const RECT*> active;
  std::vector<Span> spans;
  size_t next = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (next < sorted.size() && sorted[next].top <= y0) active.push_back(&sorted[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    spans.clear();
    for (const RECT* r : active) spans.push_back({r->left, r->right});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& sp : spans) {
      if (!merged.empty() && sp.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, sp.right);
      else
        merged.push_back(sp);
    }
    writer.add(y0, y1, merged);
  }
  return out;
}

RECT Region::bounds() const {
  RECT b{0, 0, 0, 0};
  if (rects_.empty()) return b;
  b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::intersects(const RECT& q) const {
  if (!valid(q)) return false;
  for (const RECT& r : rects_)
    if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) return true;
  return false;
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

Region Region::intersect(const Region& o) const { return combine(*this, o, Op::And); }
Region Region::unite(const Region& o) const { return combine(*this, o, Op::Or); }
Region Region::subtract(const Region& o) const { return combine(*this, o, Op::Diff); }
Region Region::exclusive_or(const Region& o) const { return combine(*this, o, Op::Xor); }

bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
      return false;
  }
  return true;
}

// A sweep over the horizontal bands between every top and bottom edge of either operand; in
// each band the x spans are combined, and a band equal to the one above it extends it.
Region Region::combine(const Region& a, const Region& b, Op op) {
  std::vector<int> ys = edges_of(a.rects_, b.rects_);
  Region out;
  BandWriter writer(&out.rects_);
  std::vector<Span> sa, sb, result;
  std::vector<int> xs;
  size_t start_a = 0, start_b = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i];
    int y1 = ys[i + 1];
    spans_at(a.rects_, &start_a, y0, y1, &sa);
    spans_at(b.rects_, &start_b, y0, y1, &sb);
    xs.clear();
    for (const auto* list : {&sa, &sb})
      for (const Span& s : *list) {
        xs.push_back(s.left);
        xs.push_back(s.right);
      }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    result.clear();
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      int x0 = xs[k];
      int x1 = xs[k + 1];
      while (ia < sa.size() && sa[ia].right <= x0) ++ia;
      while (ib < sb.size() && sb[ib].right <= x0) ++ib;
      bool in_a = ia < sa.size() && sa[ia].left <= x0;
      bool in_b = ib < sb.size() && sb[ib].left <= x0;
      bool in = false;
      switch (op) {
        case Op::And: in = in_a && in_b; break;
        case Op::Or: in = in_a || in_b; break;
        case Op::Diff: in = in_a && !in_b; break;
        case Op::Xor: in = in_a != in_b; break;
      }
      if (!in) continue;
      if (!result.empty() && result.back().right == x0)
        result.back().right = x1;
      else
        result.push_back({x0, x1});
    }
    writer.add(y0, y1, result);
  }
  return out;
}

}  // namespace plat
