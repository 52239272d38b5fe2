// The program's polygon scan converter: straight edges in 16.16 pixels become anti-aliased
// coverage, the exact area of each pixel inside the polygon under the non-zero or the even-odd
// rule, handed out one row at a time. Curves are flattened by the callers. One converter serves
// the whole run (made at start-up, reached through program_scan_converter); its arrays grow to
// the largest polygon and target met and are never shrunk. It holds one polygon at a time:
// Begin, any number of edges, Render.
//
// The inside of the polygon lies right of each edge followed from its first point to its second,
// with y pointing down: outer contours run clockwise on the target and holes anticlockwise.
#pragma once

#include <cstdint>
#include <type_traits>

// Coverage of `count` pixels of `row` from column `x`, 0x10000 meaning fully covered. The values
// belong to the converter and are valid only during the call.
using ScanSpanProc = void (*)(void* user, int32_t row, int32_t x, int32_t count, const int32_t* coverage);

class CScanConverterBase {
 public:
  // Starts a polygon on a target of width by height pixels; false when memory is short.
  virtual bool Begin(bool nonZero, int16_t width, int16_t height) = 0;
  // Coordinates in pixels, rounded to the nearest 1/65536.
  virtual bool AddEdge(float x0, float y0, float x1, float y1) = 0;
  // Coordinates in 16.16 pixels, row 0 at the top; true when the edge was kept (an edge wholly
  // above or below the target is refused).
  virtual bool AddFixedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
  // Every row whose touched range is not empty, top down. False, with nothing drawn, for fewer
  // than two edges.
  virtual bool Render(void* user, ScanSpanProc proc) = 0;
  virtual ~CScanConverterBase() = default;
};

// One edge as the converter keeps it: 17.15 coordinates (input halved), the upper end first.
struct ScanEdge {
  int32_t link = 0;  // next edge of the same start row, then of the active list; kNoScanEdge ends
  int16_t start_row = 0;
  int16_t end_row = 0;
  int16_t downward = 0;  // 0 when the end points were exchanged
  int16_t row_role = 0;  // 0 crosses the row, 1 starts in it, 2 ends in it, 3 both
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t x_step = 0;  // dx/dy
  int32_t y_step = 0;  // dy/dx
  int32_t x_at_row_top = 0;
};

struct ScanRowBucket {
  int32_t head = 0;   // the edge added last that starts in the row
  int32_t event = 0;  // an edge starts or ends in the row
};

constexpr int32_t kNoScanEdge = 0xFFFFFF;

// A growable array over the core library's memory. Appending past the capacity grows it to the
// needed count rounded up to a multiple of min(step, count / 5 + 1); a failed growth leaves the
// array as it was.
template <class T>
class ScanArray {
 public:
  explicit ScanArray(int32_t step) : step_(step) {}
  ~ScanArray() { release(); }
  ScanArray(const ScanArray&) = delete;
  ScanArray& operator=(const ScanArray&) = delete;
  T* append();
  // Exactly count elements, new slots zeroed.
  bool size_exactly(int32_t count);
  void empty() { count_ = 0; }
  void release();
  int32_t count() const { return count_; }
  T* data() const { return data_; }
  T& operator[](int32_t i) const { return data_[i]; }

 private:
  bool reserve(int32_t capacity);
  T* data_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t step_;
};

class CScanConverter : public CScanConverterBase {
 public:
  CScanConverter();
  bool Begin(bool nonZero, int16_t width, int16_t height) override;
  bool AddEdge(float x0, float y0, float x1, float y1) override;
  bool AddFixedEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
  bool Render(void* user, ScanSpanProc proc) override;
  ~CScanConverter() override;

  int32_t EdgeCount() const { return edges_.count(); }

 private:
  bool Prepare(int16_t height, int16_t width);
  // One row; false when the pass is over. row is the number of the row delivered.
  bool NextRow(int32_t& row, int16_t& span_start, int16_t& span_end);
  void SortAndFill();
  void FillBetween(const ScanEdge& left, const ScanEdge& right);
  // Adds sign × the area between the vertical line through (xa, ya) and the path from (xa, ya)
  // to (xb, yb), continued straight down to the row's bottom, split by column. ya and yb are
  // heights inside the row (0 to one row), x values are 17.15 columns.
  void DepositPath(int32_t sign, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
  void Touch(int32_t column);
  void ResetBuckets();

  ScanArray<ScanEdge> edges_{3276};
  ScanArray<ScanEdge*> crossing_{32768};
  ScanArray<ScanRowBucket> buckets_{16384};
  int32_t first_row_ = 0x7FFFFFFF;
  int32_t end_row_ = INT32_MIN;
  int32_t current_row_ = 0;
  int32_t active_ = kNoScanEdge;
  ScanArray<int32_t> coverage_{32768};
  int16_t height_ = 0;
  int16_t width_ = 0;
  bool non_zero_ = false;
  bool started_ = false;
  int16_t span_start_ = 1;
  int16_t span_end_ = 0;
  // Edges were added since the last pass: their bucket links must not outlive a new Begin.
  bool pending_ = false;
};

// A new converter, or null when memory is short.
CScanConverterBase* create_scan_converter();

// The one converter of the run, made by the text engine's initialisation at start-up and freed
// at quit; null outside that time.
extern CScanConverterBase* program_scan_converter;

// a / b as 16.16, rounded to the nearest with ties to even; 0 for b = 0. Valid for |a/b| < 32768.
int32_t fixed_divide_rounded(int32_t a, int32_t b);

// The crossing-edge order: true when the edge at a lies right of the edge at b at the row top.
bool compare_scan_edge_x(const void* a, const void* b);

// Render with any callable taking (row, x, count, coverage).
template <class Spans>
bool render_scan_spans(CScanConverterBase& converter, Spans&& spans) {
  using Callable = std::remove_reference_t<Spans>;
  return converter.Render(const_cast<void*>(static_cast<const void*>(&spans)),
                          [](void* user, int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
                            (*static_cast<Callable*>(user))(row, x, count, coverage);
                          });
}

// The program-wide converter. Code run outside a started program (the test of one area) gets a
// converter of this module's own instead, so that drawing never depends on start-up order.
CScanConverterBase& shared_scan_converter();
