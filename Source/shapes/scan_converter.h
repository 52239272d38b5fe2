// The scan converter of shapes and text: straight edges in buffer pixels are filled by the
// non-zero winding or the even-odd rule, and the covered pixels are handed out row by row with
// their coverage (16.16, 0x10000 = fully covered), so that outlines come out anti-aliased.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class ScanConverter {
 public:
  // A band of width by rows pixels; coordinates outside it are clipped.
  ScanConverter(int32_t width, int32_t rows, bool even_odd);
  void add_edge(double x0, double y0, double x1, double y1);
  // For each row with covered pixels: the row, the first pixel, the count and their coverage.
  using SpanProc = std::function<void(int32_t row, int32_t x, int32_t count, const int32_t* coverage)>;
  void run(const SpanProc& span) const;

 private:
  struct Edge {
    double x0, y0, x1, y1;
    int winding;
  };
  int32_t width_;
  int32_t rows_;
  bool even_odd_;
  std::vector<Edge> edges_;
};
