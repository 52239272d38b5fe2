/*
 * Turns polygon edges into rows of 16.16 coverage by sampling four lines per pixel row and
 * measuring the inside stretches along each exactly. add_edge collects the edges, then run finds
 * the crossings of each line, sums winding from left to right and hands out runs of covered
 * pixels. run leaves the edges in place, so it can be repeated.
 */
#include "shapes/scan_converter.h"

#include <algorithm>
#include <cmath>

namespace {

// Sub-scanlines per pixel row: the vertical resolution of the coverage.
constexpr int kSubRows = 4;

}  // namespace

ScanConverter::ScanConverter(int32_t width, int32_t rows, bool even_odd)
    : width_(width), rows_(rows), even_odd_(even_odd) {}

void ScanConverter::add_edge(double x0, double y0, double x1, double y1) {
  // A horizontal edge crosses no sample line and would divide by zero in run.
  if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return;
  if (y0 < y1)
    edges_.push_back(Edge{x0, y0, x1, y1, 1});
  else
    edges_.push_back(Edge{x1, y1, x0, y0, -1});
}

void ScanConverter::run(const SpanProc& span) const {
  if (width_ <= 0 || rows_ <= 0 || edges_.empty()) return;
  std::vector<double> cover(static_cast<size_t>(width_) + 1);
  std::vector<int32_t> out(static_cast<size_t>(width_));
  std::vector<std::pair<double, int>> crossings;
  double top = edges_[0].y0, bottom = edges_[0].y1;
  for (const Edge& e : edges_) {
    top = std::min(top, e.y0);
    bottom = std::max(bottom, e.y1);
  }
  const int32_t first = std::max<int32_t>(0, static_cast<int32_t>(std::floor(top)));
  const int32_t last = std::min<int32_t>(rows_ - 1, static_cast<int32_t>(std::ceil(bottom)));
  for (int32_t row = first; row <= last; ++row) {
    std::fill(cover.begin(), cover.end(), 0.0);
    bool any = false;
    for (int k = 0; k < kSubRows; ++k) {
      // Samples lie mid-way in each quarter: 0.125, 0.375, 0.625 and 0.875.
      const double y = row + (k + 0.5) / kSubRows;
      crossings.clear();
      for (const Edge& e : edges_) {
        // The lower end is excluded, so a vertex shared by two stacked edges counts once.
        if (y < e.y0 || y >= e.y1) continue;
        crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.winding);
      }
      if (crossings.size() < 2) continue;
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].second;
        const bool inside = even_odd_ ? (winding & 1) != 0 : winding != 0;
        if (!inside) continue;
        // Crossings left of the target still count toward the winding; clamping only removes their
        // width.
        const double a = std::clamp(crossings[i].first, 0.0, static_cast<double>(width_));
        const double b = std::clamp(crossings[i + 1].first, 0.0, static_cast<double>(width_));
        if (b <= a) continue;
        any = true;
        const int32_t ia = static_cast<int32_t>(a), ib = static_cast<int32_t>(b);
        if (ia == ib) {
          cover[ia] += (b - a) / kSubRows;
          continue;
        }
        // From 2.25 to 4.5, column 2 gains 0.1875, column 3 gains 0.25 and column 4 gains 0.125.
        cover[ia] += (ia + 1 - a) / kSubRows;
        for (int32_t x = ia + 1; x < ib; ++x) cover[x] += 1.0 / kSubRows;
        if (ib < width_) cover[ib] += (b - ib) / kSubRows;
      }
    }
    if (!any) continue;
    int32_t x = 0;
    while (x < width_) {
      while (x < width_ && cover[x] <= 0.0) ++x;
      const int32_t start = x;
      while (x < width_ && cover[x] > 0.0) {
        // out is refilled from index 0 for each run, so the callback must use the values before it
        // returns.
        out[x - start] = static_cast<int32_t>(std::lround(std::min(cover[x], 1.0) * 65536.0));
        ++x;
      }
      if (x > start) span(row, start, x - start, out.data());
    }
  }
}
