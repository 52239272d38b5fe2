/*
 * Turns polygon edges into rows of pixel coverage. Begin sizes the tables, each added edge is hung
 * in the bucket of its first visible row, and Render calls NextRow from the first used row to the
 * last. A row's coverage is the sum of two parts: the spans between edges as they stand at the
 * row's top, and corrections for how each edge moves, starts or ends inside the row. Edges refer
 * to one another by index, and only the columns between span_start_ and span_end_ can be non-zero.
 */
#include "shapes/raster/scan_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "QZAlloc.h"
#include "shapes/raster/record_sort.h"

namespace {

// One whole pixel in 17.15.
constexpr int32_t kOne = 0x8000;
constexpr int32_t kFractionMask = kOne - 1;

// Mask and shift both round towards minus infinity, so −1 lies in column −1 with fraction 0x7FFF.
int32_t fraction(int32_t v) { return v & kFractionMask; }
int32_t column_of(int32_t v) { return v >> 15; }

}  // namespace

CScanConverterBase* program_scan_converter = nullptr;

// New records are zeroed. Growing can move the block, so pointers into the array do not last
// across an append; on failure the array's fields stay as they were.
template <class T>
bool ScanArray<T>::reserve(int32_t capacity) {
  if (capacity <= capacity_) return true;
  void* grown = QZrealloc(data_, static_cast<size_t>(capacity) * sizeof(T));
  if (!grown) return false;
  data_ = static_cast<T*>(grown);
  std::memset(static_cast<void*>(data_ + capacity_), 0, static_cast<size_t>(capacity - capacity_) * sizeof(T));
  capacity_ = capacity;
  return true;
}

template <class T>
T* ScanArray<T>::append() {
  if (count_ == capacity_) {
    // Grows by about a fifth, at most step_. With 100 records and a large step_, n is 21 and the
    // capacity becomes 105. A step_ of 0 means the array cannot grow here.
    const int32_t n = std::min(step_, count_ / 5 + 1);
    if (n <= 0) return nullptr;
    const int32_t needed = count_ + 1;
    if (!reserve((needed + n - 1) / n * n)) return nullptr;
  }
  return &data_[count_++];
}

template <class T>
bool ScanArray<T>::size_exactly(int32_t count) {
  if (count < 0) return false;
  if (count > capacity_ && !reserve(count)) return false;
  // Slots left from a longer use of the array hold old data, so they are zeroed when they come
  // back into count.
  if (count > count_)
    std::memset(static_cast<void*>(data_ + count_), 0, static_cast<size_t>(count - count_) * sizeof(T));
  count_ = count;
  return true;
}

template <class T>
void ScanArray<T>::release() {
  QZfree(data_);
  data_ = nullptr;
  count_ = capacity_ = 0;
}

// The member templates are defined here, so every element type in use is instantiated here.
template class ScanArray<ScanEdge>;
template class ScanArray<ScanEdge*>;
template class ScanArray<ScanRowBucket>;
template class ScanArray<int32_t>;

// A zero divisor gives 0. 1 by 2 gives 0x8000; the quotient must fit 16.16, as only the low word
// is kept.
int32_t fixed_divide_rounded(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // At 1.5 × 2^36 one unit in the last place of a double is 2^-16: the addition rounds the
  // quotient to the nearest 1/65536 (ties to even) and leaves it, as 16.16, in the low word.
  const double shifted = static_cast<double>(a) / static_cast<double>(b) + 103079215104.0;
  uint64_t bits = 0;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

bool compare_scan_edge_x(const void* a, const void* b) {
  return (*static_cast<ScanEdge* const*>(a))->x_at_row_top > (*static_cast<ScanEdge* const*>(b))->x_at_row_top;
}

// The caller owns the result, which is null when memory is short.
CScanConverterBase* create_scan_converter() { return new (std::nothrow) CScanConverter(); }

CScanConverter::CScanConverter() = default;

CScanConverter::~CScanConverter() {
  edges_.release();
  crossing_.release();
  buckets_.release();
  coverage_.release();
}

void CScanConverter::ResetBuckets() {
  for (int32_t i = 0; i < buckets_.count(); ++i) buckets_[i] = ScanRowBucket{kNoScanEdge, 0};
}

bool CScanConverter::Prepare(int16_t height, int16_t width) {
  // Edges kept by a Begin that no Render followed still hang in their buckets; their indices
  // would point into the emptied edge array.
  if (pending_) ResetBuckets();
  pending_ = false;
  const int32_t old_buckets = buckets_.count();
  if (!buckets_.size_exactly(height)) return false;
  // Zeroed buckets would name edge 0 as their head, so new ones get the explicit empty mark.
  for (int32_t i = old_buckets; i < buckets_.count(); ++i) buckets_[i] = ScanRowBucket{kNoScanEdge, 0};
  // With these limits a shape without an accepted edge has no rows at all.
  first_row_ = 0x7FFFFFFF;
  end_row_ = INT32_MIN;
  // Columns outside the last span are zero already. This comes before the resize, while the old
  // span still matches the array.
  for (int32_t c = std::max<int32_t>(span_start_, 0); c < std::min<int32_t>(span_end_, coverage_.count()); ++c)
    coverage_[c] = 0;
  if (!coverage_.size_exactly(width)) return false;
  span_start_ = width;
  span_end_ = 0;
  return true;
}

bool CScanConverter::Begin(bool nonZero, int16_t width, int16_t height) {
  non_zero_ = nonZero;
  if (!Prepare(height, width)) return false;
  height_ = height;
  width_ = width;
  // Edge indices restart at 0, which is why Prepare has to unhook the old ones first.
  edges_.empty();
  started_ = false;
  return true;
}

bool CScanConverter::AddEdge(float x0, float y0, float x1, float y1) {
  const auto fixed = [](float v) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(v) * 65536.0)); };
  return AddFixedEdge(fixed(x0), fixed(y0), fixed(x1), fixed(y1));
}

// Halves 16.16 coordinates to 17.15. False does not only mean short memory: an edge wholly above
// the first row or starting below the last is refused too.
bool CScanConverter::AddFixedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  x0 >>= 1;
  y0 >>= 1;
  x1 >>= 1;
  y1 >>= 1;
  int16_t downward = 1;
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    downward = 0;
  }
  if (y1 < 0) return false;
  int32_t r = y0 >> 15;
  if (r >= height_) return false;
  // An edge from above enters at row 0, but start_row keeps its real, negative row, so NextRow
  // takes it as crossing the top of row 0 and not as starting there.
  if (y0 < 0) r = 0;
  first_row_ = std::min(first_row_, r);
  end_row_ = std::max(end_row_, std::min<int32_t>(height_, (y1 >> 15) + 1));
  const int32_t index = edges_.count();
  ScanEdge* e = edges_.append();
  if (!e) return false;
  *e = ScanEdge{};
  e->x0 = x0;
  e->y0 = y0;
  e->x1 = x1;
  e->y1 = y1;
  e->start_row = static_cast<int16_t>(y0 >> 15);
  e->end_row = static_cast<int16_t>(y1 >> 15);
  e->downward = downward;
  const int32_t dy = 2 * (y1 - y0), dx = 2 * (x1 - x0);
  // Horizontal edges are kept: for a rectangle whose top is at 2.5, the top edge alone supplies
  // the half coverage of row 2.
  if (dy == 0) {
    e->x_step = 0;
    e->x_at_row_top = x0;
  } else {
    const int32_t q = fixed_divide_rounded(dx, dy);
    e->x_step = q >> 1;
    // Carries the line to the top of row r, backwards if it starts inside the row. From (1, 2.5)
    // with slope 1, the rise is −0.5 and x_at_row_top is 0.5 (0x4000). Clearing the low bit of q
    // makes it exactly twice x_step.
    const double rise = static_cast<double>((int64_t{r} << 16) - 2 * int64_t{y0});
    e->x_at_row_top = x0 + (static_cast<int32_t>(std::nearbyint(static_cast<double>(q & ~1) * rise / 65536.0)) >> 1);
  }
  e->y_step = dx == 0 ? 0 : fixed_divide_rounded(dy, dx) >> 1;
  e->link = buckets_[r].head;
  buckets_[r].head = index;
  buckets_[r].event = 1;
  // The end row needs an event too, or NextRow would neither see the edge end nor drop it.
  if ((y1 >> 15) < height_) buckets_[y1 >> 15].event = 1;
  pending_ = true;
  return true;
}

void CScanConverter::Touch(int32_t column) {
  span_start_ = static_cast<int16_t>(std::min<int32_t>(span_start_, column));
  span_end_ = static_cast<int16_t>(std::max<int32_t>(span_end_, column + 1));
}

// Adds the area that an edge gains or loses by moving sideways within one row, with ya and yb
// measured from the row's top. A downward edge gains area when it moves right, and an upward one
// loses it.
void CScanConverter::DepositPath(int32_t sign, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  const int32_t ca = column_of(xa), cb = column_of(xb);
  if (ca == cb) {
    if (ca < 0 || ca >= width_) return;
    // A trapezoid from the reference line to the path, then the band below the path's end.
    const int64_t w = std::abs(int64_t{xb} - xa);
    // Half a pixel wide and falling through the whole row: 0x4000 × 0x8000 >> 16 is 0x2000, a
    // quarter of a pixel.
    const int32_t area = static_cast<int32_t>((w * (2 * int64_t{kOne} - ya - yb)) >> 16);
    coverage_[ca] += xb >= xa ? sign * area : -sign * area;
    Touch(ca);
    return;
  }
  // Where the path crosses the vertical line at x, as a height inside the row.
  const auto height_at = [&](int64_t x) {
    return static_cast<int32_t>(ya + (x - xa) * (int64_t{yb} - ya) / (int64_t{xb} - xa));
  };
  const int32_t d = xb > xa ? 1 : -1;
  // Only visible columns are walked; a path wholly off one side ends up with last behind first and
  // adds nothing.
  const int32_t first = d > 0 ? std::max(ca, 0) : std::min<int32_t>(ca, width_ - 1);
  const int32_t last = d > 0 ? std::min<int32_t>(cb, width_ - 1) : std::max(cb, 0);
  if ((last - first) * d < 0) return;
  for (int32_t c = first;; c += d) {
    const int64_t left = int64_t{c} * kOne, right = left + kOne;
    const int64_t near = c == ca ? xa : (d > 0 ? left : right);
    const int64_t far = d > 0 ? right : left;
    const int32_t y_in = c == ca ? ya : height_at(near);
    const int32_t y_out = c == cb ? yb : height_at(far);
    const int64_t w_out = std::abs((c == cb ? xb : far) - near);
    // The part of the path in this column is a trapezoid above the band of the column's width
    // below it: w_out × (one row − mean of the entry and exit heights).
    const int32_t area = static_cast<int32_t>((w_out * (2 * int64_t{kOne} - y_in - y_out)) >> 16);
    coverage_[c] += d * sign * area;
    Touch(c);
    if (c == last) break;
  }
}

// Treats both edges as upright at their row-top positions, and left must not lie right of right.
// From 1.25 to 3.5, column 1 gets 0x6000, column 2 0x8000 and column 3 0x4000.
void CScanConverter::FillBetween(const ScanEdge& left, const ScanEdge& right) {
  const int32_t xl = left.x_at_row_top, xr = right.x_at_row_top;
  const int32_t cl = column_of(xl), cr = column_of(xr);
  if (cl >= width_ || xr < 0) return;
  if (cl == cr) {
    // A shared column cannot be negative here, since xr is at least 0.
    coverage_[cl] += fraction(xr) - fraction(xl);
  } else {
    if (xl >= 0) coverage_[cl] += kOne - fraction(xl);
    for (int32_t c = std::max(cl + 1, 0); c < std::min<int32_t>(cr, width_); ++c) coverage_[c] += kOne;
    if (cr < width_) coverage_[cr] += fraction(xr);
  }
  span_start_ = static_cast<int16_t>(std::min<int32_t>(span_start_, xl < 0 ? 0 : cl));
  span_end_ = static_cast<int16_t>(std::max<int32_t>(span_end_, std::min<int32_t>(cr + 1, width_)));
}

void CScanConverter::SortAndFill() {
  const int32_t n = crossing_.count();
  ScanEdge** edges = crossing_.data();
  if (n == 2) {
    if (edges[0]->x_at_row_top > edges[1]->x_at_row_top) std::swap(edges[0], edges[1]);
  } else if (n > 2) {
    quick_sort_records(edges, n, static_cast<int32_t>(sizeof(ScanEdge*)), compare_scan_edge_x);
  }
  if (!non_zero_) {
    for (int32_t i = 0; i + 1 < n; i += 2) FillBetween(*edges[i], *edges[i + 1]);
    return;
  }
  // A span opens when the winding leaves 0 and closes when it returns. Two upward edges followed
  // by two downward ones count 1, 2, 1, 0 and give one span from first to last.
  int32_t winding = 0;
  int32_t open = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t before = winding;
    winding += edges[i]->downward ? -1 : 1;
    if (before == 0 && winding != 0) {
      open = i;
    } else if (winding == 0 && open >= 0) {
      FillBetween(*edges[open], *edges[i]);
      open = -1;
    }
  }
  // A span that never closes (the contours do not balance) is dropped.
}

bool CScanConverter::NextRow(int32_t& row, int16_t& span_start, int16_t& span_end) {
  if (!started_) {
    started_ = true;
    active_ = kNoScanEdge;
    current_row_ = first_row_;
  }
  if (current_row_ >= end_row_) return false;
  ScanRowBucket& bucket = buckets_[current_row_];
  const bool event = bucket.event != 0;
  if (event) {
    if (bucket.head != kNoScanEdge) {
      // The new edges go in front of the active list, so their last link has to be found first.
      // The bucket is then emptied and ready for the next shape.
      int32_t tail = bucket.head;
      while (edges_[tail].link != kNoScanEdge) tail = edges_[tail].link;
      edges_[tail].link = active_;
      active_ = bucket.head;
    }
    bucket = ScanRowBucket{kNoScanEdge, 0};
  } else {
    bucket.head = kNoScanEdge;
  }
  for (int32_t c = span_start_; c < span_end_; ++c) coverage_[c] = 0;
  span_start_ = width_;
  span_end_ = 0;
  crossing_.empty();

  const int32_t row_top = current_row_ << 15;
  for (int32_t i = active_; i != kNoScanEdge; i = edges_[i].link) {
    ScanEdge& e = edges_[i];
    // 1 marks an edge that starts in this row, 2 one that ends in it, 3 both. In a row without an
    // event all active edges pass straight through.
    e.row_role = event ? static_cast<int16_t>((e.start_row == current_row_ ? 1 : 0) + (e.end_row == current_row_ ? 2 : 0))
                       : int16_t{0};
    const int32_t sign = e.downward ? 1 : -1;
    // The line's x within the edge's own span: a nearly horizontal edge's steps can overshoot.
    const auto on_edge = [&e](int32_t x) { return std::clamp(x, std::min(e.x0, e.x1), std::max(e.x0, e.x1)); };
    bool crosses_top = false;
    switch (e.row_role) {
      case 0:
        DepositPath(sign, e.x_at_row_top, 0, on_edge(e.x_at_row_top + e.x_step), kOne);
        crosses_top = true;
        break;
      case 1:
        DepositPath(sign, e.x0, e.y0 - row_top, on_edge(e.x_at_row_top + e.x_step), kOne);
        break;
      case 2:
        DepositPath(sign, on_edge(e.x_at_row_top), 0, e.x1, e.y1 - row_top);
        crosses_top = true;
        break;
      default:
        DepositPath(sign, e.x0, e.y0 - row_top, e.x1, e.y1 - row_top);
        break;
    }
    if (crosses_top) {
      ScanEdge** slot = crossing_.append();
      if (slot) *slot = &e;
    }
  }
  // Filling works on pairs, so an odd crossing at the end of the list is dropped before sorting.
  if (crossing_.count() % 2 != 0) crossing_.size_exactly(crossing_.count() - 1);
  if (active_ != kNoScanEdge && crossing_.count() > 0) SortAndFill();
  if (event) {
    // Pointing at the link itself lets the first edge and later ones be unhooked in the same way.
    int32_t* link = &active_;
    while (*link != kNoScanEdge) {
      ScanEdge& e = edges_[*link];
      if (e.end_row <= current_row_)
        *link = e.link;
      else
        link = &e.link;
    }
  }
  // From 17.15 to 16.16, so that a fully covered pixel reads 0x10000.
  for (int32_t c = span_start_; c < span_end_; ++c) coverage_[c] *= 2;
  // Edges that end here are already gone; the others move on to the top of the next row.
  for (int32_t i = active_; i != kNoScanEdge; i = edges_[i].link) edges_[i].x_at_row_top += edges_[i].x_step;
  row = current_row_;
  ++current_row_;
  span_start = span_start_;
  span_end = span_end_;
  return true;
}

bool CScanConverter::Render(void* user, ScanSpanProc proc) {
  // Fewer than two edges enclose nothing. No row will be walked, so the buckets must be emptied
  // here.
  if (edges_.count() < 2) {
    ResetBuckets();
    pending_ = false;
    return false;
  }
  pending_ = false;
  int32_t row = 0;
  int16_t start = 0, end = 0;
  // Rows without coverage are skipped. The coverage pointer holds good only during the call, as
  // the next row clears and reuses the array.
  while (NextRow(row, start, end))
    if (start < end) proc(user, row, start, end - start, coverage_.data() + start);
  return true;
}

CScanConverterBase& shared_scan_converter() {
  if (program_scan_converter) return *program_scan_converter;
  // Stands in while program_scan_converter is null, and is not stored there. All callers share its
  // state, so one shape must be finished before another begins.
  static CScanConverter unstarted;
  return unstarted;
}
