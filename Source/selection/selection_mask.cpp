#include "selection/selection_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture_database.h"
#include "effects/soften/mask_feather.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/commands/select_all.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/selection_outline.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_manager.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

constexpr int32_t kSubSamples = 4;  // per pixel, in each direction

// Positions are 16.16 values in quarter pixels: sub-row r covers y from r to r + 1 of them, and
// the sub-sample of a sub-row at column s is taken at its left end.
struct ScanEdge {
  uint32_t x;         // where it crosses the current sub-row
  double step;        // x's change from one sub-row to the next
  int64_t whole_step; // what stepping adds to x, when exact (see stepped_position)
  bool exact;
  uint32_t end_y;     // it crosses the sub-rows above this
  int32_t first_row;  // the first sub-row it crosses
  int32_t order;      // when it was built: outline first, then the holes
  int32_t winding;    // +1 running down the picture, -1 up
};

// The extent of the edges, 16.16 quarter pixels.
struct EdgeExtent {
  uint32_t left = UINT32_MAX, right = 0;
};

// Points beyond 16383 pixels (or left of 0) are drawn as if on that limit: sub-rows and
// sub-columns are then 16-bit values.
inline uint32_t quarter_pixels(int32_t v) {
  constexpr int32_t kLimit = 0x3FFF0000;
  return static_cast<uint32_t>(std::clamp(v, 0, kLimit)) * 4u;
}

// A position back from the double it was stepped in: truncated, held inside the 32 bits.
inline uint32_t truncated_position(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

// Stepping x on adds the whole part of the step to it (truncating x + step drops the fraction
// whichever way the step goes), unless the double sum rounds onto the next whole value. That can
// only happen with a fraction within a rounding step of 0 or 1, or with a step so large that the
// sum loses its fraction: those edges take the sum in doubles.
inline bool steps_exactly(double step, int64_t& whole) {
  constexpr double kLargest = 8589934592.0, kMargin = 1.0 / 65536.0;  // 2^33: the sum's rounding step is at most 2^-18
  if (!(std::fabs(step) < kLargest)) return false;
  const double floor = std::floor(step), fraction = step - floor;
  whole = static_cast<int64_t>(floor);
  return fraction == 0.0 || (fraction >= kMargin && fraction <= 1.0 - kMargin);
}

inline uint32_t stepped_position(const ScanEdge& e) {
  if (!e.exact) return truncated_position(static_cast<double>(e.x) + e.step);
  return static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(e.x) + e.whole_step, 0, UINT32_MAX));
}

// Where an edge from a to b (16.16 quarter pixels) begins: its top and bottom, and the first
// sub-row it crosses. Horizontal edges cross none.
struct EdgeEnds {
  uint32_t xt, yt, xb, yb;
  int32_t first_row;
  bool down;
};

[[gnu::always_inline]] inline bool edge_ends(const FrisketPoint& a, const FrisketPoint& b, int32_t sub_rows,
                                             EdgeEnds& e) {
  const uint32_t ay = quarter_pixels(a.v), by = quarter_pixels(b.v);
  if (ay == by) return false;
  e.down = by > ay;
  const uint32_t ax = quarter_pixels(a.h), bx = quarter_pixels(b.h);
  e.xt = e.down ? ax : bx, e.yt = e.down ? ay : by, e.xb = e.down ? bx : ax, e.yb = e.down ? by : ay;
  e.first_row = static_cast<int32_t>((static_cast<uint64_t>(e.yt) + 0xFFFF) >> 16);
  return e.first_row < sub_rows;
}

inline int32_t last_edge_point(const Frisket& f) {
  return std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
}

// The edges of an outline and of its holes (its members), at any depth, that reach the picture's
// sub-rows. Point i joins point i + 1: a closed outline repeats its first point at its end.
size_t count_frisket_edges(const Frisket& f, int32_t sub_rows) {
  size_t n = 0;
  EdgeEnds e;
  for (int32_t i = 0, last = last_edge_point(f); i < last; ++i)
    n += edge_ends(f.points[static_cast<size_t>(i)], f.points[static_cast<size_t>(i) + 1], sub_rows, e) ? 1 : 0;
  if (list_head_empty(f.children)) return n;
  for (const ListNode* m = f.children.next; m != &f.children; m = m->next)
    n += count_frisket_edges(*Frisket::from_link(m), sub_rows);
  return n;
}

// The same edges built, the outline's first and then its holes', each starting where it meets
// its first sub-row.
void build_frisket_edges(const Frisket& f, int32_t sub_rows, std::vector<ScanEdge>& out, EdgeExtent& extent) {
  EdgeEnds e;
  for (int32_t i = 0, last = last_edge_point(f); i < last; ++i) {
    if (!edge_ends(f.points[static_cast<size_t>(i)], f.points[static_cast<size_t>(i) + 1], sub_rows, e)) continue;
    const double step =
        static_cast<double>(static_cast<int64_t>(e.xb) - e.xt) * 65536.0 / static_cast<double>(e.yb - e.yt);
    const double start =
        e.xt + static_cast<double>(static_cast<int64_t>(e.first_row) * 65536 - e.yt) * step / 65536.0;
    int64_t whole = 0;
    const bool exact = steps_exactly(step, whole);
    out.push_back(ScanEdge{truncated_position(start), step, whole, exact, e.yb, e.first_row,
                           static_cast<int32_t>(out.size()), e.down ? 1 : -1});
    extent.left = std::min({extent.left, e.xt, e.xb}), extent.right = std::max({extent.right, e.xt, e.xb});
  }
  if (list_head_empty(f.children)) return;
  for (const ListNode* m = f.children.next; m != &f.children; m = m->next)
    build_frisket_edges(*Frisket::from_link(m), sub_rows, out, extent);
}

// Pixels of a row marked in a bit set, taken back in order, each once, the set left empty: a
// row's span ends come from every sub-row, and picking them out of the bits word by word is
// cheaper than merging the sub-rows' lists and dropping the repeats.
class PixelMarks {
 public:
  void reset(int32_t width) { words_.assign(static_cast<size_t>(width) / 64 + 1, 0); }
  void mark(int32_t x) { words_[static_cast<size_t>(x) >> 6] |= uint64_t{1} << (x & 63); }
  // Visits the marked pixels of [lo, hi] from left to right; none may lie outside.
  template <typename Visit>
  void take(int32_t lo, int32_t hi, Visit&& visit) {
    if (lo > hi) return;
    for (size_t w = static_cast<size_t>(lo) >> 6; w <= (static_cast<size_t>(hi) >> 6); ++w) {
      uint64_t bits = words_[w];
      words_[w] = 0;
      for (; bits; bits &= bits - 1) visit(static_cast<int32_t>(w * 64) + __builtin_ctzll(bits));
    }
  }

 private:
  std::vector<uint64_t> words_;
};

bool drawn(const Frisket& f) {
  return (f.flags & kFrisketActive) && !(f.flags & (kFrisketAutoOutline | kFrisketCurved));
}

constexpr int32_t kFullCoverage = kSubSamples * kSubSamples;

// A row's run of mask writes: either every mask byte set to one value, or each pixel's byte
// blended by its own coverage (0 to 255).
struct MaskRun {
  int32_t row, from, to;  // picture row and columns [from, to)
  uint32_t top;           // the mask byte of a set run, in the top byte
  int32_t shades;         // where the blended run's coverages start in the band's list; -1 for a set run
};

// from_cleared: the pixels are being cleared in the same pass, so a blended run starts from a
// mask byte of 255 whatever the pixel holds.
void write_run_pixels(uint32_t* px, int32_t n, const MaskRun& run, const uint8_t* shades, bool inverted,
                      bool from_cleared) {
  if (run.shades < 0) {
    // A cache line (16 pixels) at a time, stored only when one of its mask bytes changes: most
    // of a mask made again already holds its new bytes (inside and outside the outline alike),
    // and a line left unstored is never written back to memory.
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF), top = _mm_set1_epi32(static_cast<int>(run.top));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
      __m128i* line = reinterpret_cast<__m128i*>(px + i);
      const __m128i a = _mm_loadu_si128(line), b = _mm_loadu_si128(line + 1), c = _mm_loadu_si128(line + 2),
                    d = _mm_loadu_si128(line + 3);
      const __m128i na = _mm_or_si128(_mm_and_si128(a, keep), top), nb = _mm_or_si128(_mm_and_si128(b, keep), top),
                    nc = _mm_or_si128(_mm_and_si128(c, keep), top), nd = _mm_or_si128(_mm_and_si128(d, keep), top);
      const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, na), _mm_cmpeq_epi32(b, nb)),
                                         _mm_and_si128(_mm_cmpeq_epi32(c, nc), _mm_cmpeq_epi32(d, nd)));
      if (_mm_movemask_epi8(same) == 0xFFFF) continue;
      _mm_storeu_si128(line, na), _mm_storeu_si128(line + 1, nb), _mm_storeu_si128(line + 2, nc),
          _mm_storeu_si128(line + 3, nd);
    }
    for (; i < n; ++i) {
      const uint32_t v = (px[i] & 0x00FFFFFFu) | run.top;
      if (v != px[i]) px[i] = v;
    }
    return;
  }
  // Each pixel's coverage (of 255) blended in, rounded to nearest; full coverage sets the byte.
  const uint32_t full = inverted ? 0xFF000000u : 0u;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t coverage = shades[i], v = px[i];
    if (coverage == 255u) {
      px[i] = (v & 0x00FFFFFFu) | full;
      continue;
    }
    const uint32_t w = 255u - coverage, m = from_cleared ? 255u : v >> 24;
    px[i] = (v & 0x00FFFFFFu) | ((inverted ? 255u - (w * (255u - m) + 127u) / 255u : (w * m + 127u) / 255u) << 24);
  }
}

// Mask writes held back until a band of rows one tile high is done, then made tile by tile, each
// tile's rows in turn: a tile's rows lie one after the other in memory, so the writes stream
// through it instead of leaping from tile to tile along every row (most of a large mask's time
// was that, not the arithmetic). Only tiles a run reaches are loaded.
//
// A writer can also clear a rectangle of the mask (every byte 255) before its runs. The clearing
// is made tile by tile with the runs, each tile cleared just before its runs are written while it
// is still in the cache: the mask is the top byte of the colour plane, far larger than the cache,
// and clearing it in a sweep of its own and then writing the runs brought the covered tiles in
// from memory twice. Every byte ends as it would after a separate clearing.
class MaskBandWriter {
 public:
  MaskBandWriter(IPictureDatabase* db, bool inverted, const ShortRect& clear = ShortRect{})
      : db_(db),
        inverted_(inverted),
        clear_top_(clear.top),
        clear_left_(clear.left),
        clear_bottom_(clear.bottom),
        clear_right_(clear.right),
        next_clear_row_(clear.top) {
    if (clear_top_ >= clear_bottom_ || clear_left_ >= clear_right_) clear_bottom_ = clear_top_;
  }
  ~MaskBandWriter() { finish(); }
  MaskBandWriter(const MaskBandWriter&) = delete;
  MaskBandWriter& operator=(const MaskBandWriter&) = delete;

  // Rows must come in order, and a row's runs from left to right without overlapping.
  void set(int32_t row, int32_t from, int32_t to, uint32_t top) { add(MaskRun{row, from, to, top, -1}); }
  // The caller writes the run's coverages, one a pixel, into the array returned.
  uint8_t* blend(int32_t row, int32_t from, int32_t to) {
    if (!add(MaskRun{row, from, to, 0, 0})) return nullptr;
    const size_t at = shades_.size();
    runs_.back().shades = static_cast<int32_t>(at);
    shades_.resize(at + static_cast<size_t>(to - from));
    return shades_.data() + at;
  }

  // Writes the runs held back, clearing the rows above them first.
  void flush() {
    if (runs_.empty()) return;
    const int32_t first = runs_.front().row / kRowsPerWrite * kRowsPerWrite, end = first + kRowsPerWrite;
    clear_rows_before(first);
    write_rows(first, end, true);
    next_clear_row_ = std::max(next_clear_row_, end);
    runs_.clear();
    shades_.clear();
  }
  // The runs held back and whatever is left to clear.
  void finish() {
    flush();
    clear_rows_before(clear_bottom_);
  }

 private:
  // The rows held back before they are written: a tile row, so that each tile is loaded once.
  static constexpr int32_t kRowsPerWrite = RIP::kTileSide;

  bool add(const MaskRun& run) {
    if (run.from >= run.to) return false;
    if (!runs_.empty() && run.row / kRowsPerWrite != runs_.back().row / kRowsPerWrite) flush();
    runs_.push_back(run);
    return true;
  }

  // Rows of the cleared rectangle that no run reaches, down to the given one, a tile row at a
  // time.
  void clear_rows_before(int32_t row) {
    if (clear_bottom_ <= clear_top_) return;
    row = std::min(row, clear_bottom_);
    while (next_clear_row_ < row) {
      const int32_t end = std::min(row, (next_clear_row_ / RIP::kTileSide + 1) * RIP::kTileSide);
      write_rows(next_clear_row_, end, false);
      next_clear_row_ = end;
    }
  }

  // Rows [first, end) of one tile row: each tile's part of the cleared rectangle, then
  // (with_runs) the runs held back, which lie in them.
  void write_rows(int32_t first, int32_t end, bool with_runs) {
    const int32_t side = RIP::kTileSide;
    const int32_t tile_row = first / side, y0 = first, rows = end - first;
    const int32_t clear_from = std::max(clear_top_, y0), clear_to = std::min(clear_bottom_, end);
    const bool clearing = clear_from < clear_to;
    // Each row's next run still to write, starting at its first, and the end of its runs.
    std::vector<size_t>& cursor = cursor_;
    std::vector<size_t>& row_end = row_end_;
    cursor.assign(static_cast<size_t>(rows), 0), row_end.assign(static_cast<size_t>(rows), 0);
    int32_t left = INT32_MAX, right = INT32_MIN;
    const size_t held = with_runs ? runs_.size() : 0;
    for (size_t i = 0; i < held; ++i) {
      const auto k = static_cast<size_t>(runs_[i].row - y0);
      if (i == 0 || runs_[i].row != runs_[i - 1].row) cursor[k] = i;
      row_end[k] = i + 1;
      left = std::min(left, runs_[i].from), right = std::max(right, runs_[i].to);
    }
    if (clearing) left = std::min(left, clear_left_), right = std::max(right, clear_right_);
    if (left >= right) return;
    const MaskRun cleared{0, 0, 0, 0xFF000000u, -1};
    for (int32_t tc = left / side; tc <= (right - 1) / side; ++tc) {
      const int32_t x0 = tc * side, x1 = x0 + side;
      TileAccess tile(db_, tc, tile_row);
      const int32_t cl = std::max(clear_left_, x0), cr = std::min(clear_right_, x1);
      // Rows of the tile that take one value all across (inside or outside a large outline,
      // most of a big mask) are written together: the tile's rows lie one after the other, so
      // they make one stretch of memory.
      int32_t same_from = 0, same_rows = 0;
      uint32_t same_top = 0;
      auto write_same_rows = [&] {
        if (same_rows > 0) tile.write_across(y0 + same_from, same_rows, same_top);
        same_rows = 0;
      };
      auto add_same_row = [&](int32_t k, uint32_t top) {
        if (same_rows > 0 && (top != same_top || k != same_from + same_rows)) write_same_rows();
        if (same_rows == 0) same_from = k, same_top = top;
        ++same_rows;
      };
      // Each pixel is written once: the cleared stretch of a row around its runs is set to 255,
      // and a run's pixels in it are written as if over a cleared byte.
      for (int32_t k = 0; k < rows; ++k) {
        const int32_t y = y0 + k;
        const bool row_cleared = cl < cr && y >= clear_from && y < clear_to;
        size_t& i = cursor[static_cast<size_t>(k)];
        const size_t end = row_end[static_cast<size_t>(k)];
        if (!row_cleared && i == end) continue;
        const bool run_here = i < end && runs_[i].from < x1;
        if (run_here && runs_[i].shades < 0 && runs_[i].from <= x0 && runs_[i].to >= x1) {
          add_same_row(k, runs_[i].top);
          if (runs_[i].to == x1) ++i;
          continue;
        }
        if (!run_here && row_cleared && cl == x0 && cr == x1) {
          add_same_row(k, cleared.top);
          continue;
        }
        int32_t done = cl;  // the row is cleared up to here
        for (; i < end && runs_[i].from < x1;) {
          const MaskRun& run = runs_[i];
          const int32_t from = std::max(run.from, x0), to = std::min(run.to, x1);
          const uint8_t* shades = run.shades < 0 ? nullptr : shades_.data() + run.shades + (from - run.from);
          if (row_cleared) {
            tile.write(y, done, std::min(from, cr), cleared, nullptr, inverted_, false);
            // The run's stretches left of, in and right of the cleared columns.
            const int32_t in_from = std::max(from, cl), in_to = std::min(to, cr), right_from = std::max(from, cr);
            tile.write(y, from, std::min(to, cl), run, shades, inverted_, false);
            tile.write(y, in_from, in_to, run, shades ? shades + (in_from - from) : nullptr, inverted_, true);
            tile.write(y, right_from, to, run, shades ? shades + (right_from - from) : nullptr, inverted_, false);
            done = std::max(done, to);
          } else {
            tile.write(y, from, to, run, shades, inverted_, false);
          }
          if (run.to > x1) break;  // it goes on in the next tile
          ++i;
        }
        if (row_cleared) tile.write(y, done, cr, cleared, nullptr, inverted_, false);
      }
      write_same_rows();
    }
  }

  // One tile while it is written, loaded at the first write; a tile that cannot be held in
  // memory is written through the row calls.
  class TileAccess {
   public:
    TileAccess(IPictureDatabase* db, int32_t column, int32_t row) : db_(db), column_(column), row_(row) {}
    ~TileAccess() {
      if (locked_here_) tile_->Unlock();
    }
    TileAccess(const TileAccess&) = delete;
    TileAccess& operator=(const TileAccess&) = delete;
    void write(int32_t y, int32_t from, int32_t to, const MaskRun& run, const uint8_t* shades, bool inverted,
               bool from_cleared) {
      if (from >= to) return;
      if (!tried_) load();
      const int32_t side = RIP::kTileSide;
      if (tile_)
        write_run_pixels(tile_->pixels() + (y - row_ * side) * side + (from - column_ * side), to - from, run, shades,
                         inverted, from_cleared);
      else
        write_through_rows(y, from, to, run, shades, inverted, from_cleared);
    }

    // Rows [y, y + rows) of the tile, all across, set to one mask byte.
    void write_across(int32_t y, int32_t rows, uint32_t top) {
      if (!tried_) load();
      const int32_t side = RIP::kTileSide, x = column_ * side;
      const MaskRun run{0, 0, 0, top, -1};
      if (tile_) {
        write_run_pixels(tile_->pixels() + (y - row_ * side) * side, rows * side, run, nullptr, false, false);
        return;
      }
      for (int32_t k = 0; k < rows; ++k) write_through_rows(y + k, x, x + side, run, nullptr, false, false);
    }

   private:
    __attribute__((noinline)) void write_through_rows(int32_t y, int32_t from, int32_t to, const MaskRun& run,
                                                      const uint8_t* shades, bool inverted, bool from_cleared) {
      std::vector<uint32_t> values(static_cast<size_t>(to - from));
      db_->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(from), static_cast<int16_t>(to - from),
                  values.data());
      write_run_pixels(values.data(), to - from, run, shades, inverted, from_cleared);
      db_->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(from), static_cast<int16_t>(to - from),
                  values.data());
    }
    __attribute__((noinline)) void load() {
      tried_ = true;
      tile_ = db_->load_tile(static_cast<int16_t>(column_), static_cast<int16_t>(row_), true, false);
      if (!tile_ || !tile_->pixels()) {
        tile_ = nullptr;
      } else if (!tile_->has_flags(RIP::kTileLocked)) {
        // Held while written, so that loading another tile cannot take this one; a lock someone
        // else holds is left to them.
        tile_->Lock();
        locked_here_ = true;
      }
    }
    IPictureDatabase* db_;
    int32_t column_, row_;
    ITile* tile_ = nullptr;
    bool tried_ = false, locked_here_ = false;
  };

  IPictureDatabase* db_;
  bool inverted_;
  int32_t clear_top_, clear_left_, clear_bottom_, clear_right_;
  int32_t next_clear_row_;
  std::vector<MaskRun> runs_;
  std::vector<uint8_t> shades_;
  std::vector<size_t> cursor_, row_end_;
};

void clip_to_picture(const picture* p, ShortRect& rect) {
  rect.top = std::max<int16_t>(rect.top, 0), rect.left = std::max<int16_t>(rect.left, 0);
  rect.bottom = std::min(rect.bottom, p->height), rect.right = std::min(rect.right, p->width);
}

// A pixel's coverage from its count of covered sub-samples (1 to 15): a 16-bit value whose high
// byte is the coverage of 255, 0xFFFF being full. Without anti-aliasing a pixel is selected when
// more than half its sub-samples are covered, else left as it was.
[[gnu::always_inline]] inline uint16_t coverage_hard(int32_t count) {
  return count > kFullCoverage / 2 ? uint16_t{0xFFFF} : uint16_t{0};
}
[[gnu::always_inline]] inline uint16_t coverage_antialiased(int32_t count) { return static_cast<uint16_t>(count * 4096); }

// One pixel row of a frisket's band while its four sub-rows are scanned: each pixel's count of
// covered sub-samples (the whole pixels inside a span go in as differences, summed as the row is
// flushed), the pixels where a span starts or ends (between two of them the count is the same
// all along), the columns the spans reached, and for a rectangle or an oval the inside cells
// that the sub-rows so far agree on.
struct CoverageRow {
  int32_t origin = 0;                        // the band's first column
  int32_t first_sample = 0, end_sample = 0;  // the band's sub-sample columns
  bool shape = false;
  std::vector<uint16_t> counters;
  std::vector<int32_t> whole_pixels;
  PixelMarks events;
  std::vector<uint8_t> shades;  // coverages (of 255) waiting to be blended in, by column
  int32_t interior_from = 0, interior_to = 0, rows_with_span = 0;
  int32_t touched_lo = 0, touched_hi = -1;
  bool any = false, row_has_span = false;
};

// A rectangle's or an oval's sub-rows each hold one span: the inside of a pixel row is filled
// once from the sub-rows that reached it, only its ends counted sample by sample.
void init_coverage_row(CoverageRow& row, int32_t band_left, int32_t band_right, bool shape) {
  const int32_t width = band_right - band_left;
  row.origin = band_left;
  row.first_sample = band_left * kSubSamples, row.end_sample = band_right * kSubSamples;
  row.shape = shape;
  row.counters.assign(static_cast<size_t>(width), 0);
  row.whole_pixels.assign(static_cast<size_t>(width) + 1, 0);
  row.events.reset(width);
  row.shades.assign(static_cast<size_t>(width), 0);
  row.interior_from = row.interior_to = row.rows_with_span = 0;
  row.touched_lo = width, row.touched_hi = -1;
  row.any = row.row_has_span = false;
}

[[gnu::always_inline]] inline void count_sub_samples(CoverageRow& row, int32_t from, int32_t to) {
  for (int32_t s = from; s < to; ++s) ++row.counters[static_cast<size_t>(s / kSubSamples - row.origin)];
  if (from >= to) return;
  row.touched_lo = std::min(row.touched_lo, from / kSubSamples - row.origin);
  row.touched_hi = std::max(row.touched_hi, (to - 1) / kSubSamples - row.origin);
}

inline void fill_interior(CoverageRow& row, int32_t count) {
  const int32_t c0 = row.interior_from / kSubSamples - row.origin, c1 = row.interior_to / kSubSamples - row.origin;
  if (c0 >= c1) return;
  std::fill(row.counters.begin() + c0, row.counters.begin() + c1, static_cast<uint16_t>(count));
  row.touched_lo = std::min(row.touched_lo, c0), row.touched_hi = std::max(row.touched_hi, c1 - 1);
}

// The sub-samples [from, to) of one sub-row's span, clipped to the band.
[[gnu::always_inline]] inline void accumulate_span_coverage(CoverageRow& row, int32_t from, int32_t to) {
  from = std::max(from, row.first_sample), to = std::min(to, row.end_sample);
  if (from >= to) return;
  row.any = true;
  if (row.shape) {
    // The inside cells: a first cell with 2 of its 4 sub-samples covered counts in, and each
    // sub-row can only narrow what the ones above it left.
    int32_t g = (from + 1) / kSubSamples * kSubSamples, h = to / kSubSamples * kSubSamples;
    if (row.rows_with_span == 0) {
      row.interior_from = g, row.interior_to = h;
    } else {
      if (g > row.interior_from) row.interior_from = g; else g = row.interior_from;
      if (h < row.interior_to) row.interior_to = h; else h = row.interior_to;
    }
    count_sub_samples(row, from, std::min(g, to));
    count_sub_samples(row, std::max(h, from), to);
    row.row_has_span = true;
    return;
  }
  const int32_t p0 = from / kSubSamples - row.origin, p1 = (to - 1) / kSubSamples - row.origin;
  row.touched_lo = std::min(row.touched_lo, p0), row.touched_hi = std::max(row.touched_hi, p1);
  row.events.mark(p0);
  uint16_t* counters = row.counters.data();
  if (p0 == p1) {
    counters[p0] = static_cast<uint16_t>(counters[p0] + (to - from));
    return;
  }
  counters[p0] = static_cast<uint16_t>(counters[p0] + kSubSamples - from % kSubSamples);
  counters[p1] = static_cast<uint16_t>(counters[p1] + (to - 1) % kSubSamples + 1);
  row.whole_pixels[static_cast<size_t>(p0) + 1] += kSubSamples;
  row.whole_pixels[static_cast<size_t>(p1)] -= kSubSamples;
  row.events.mark(p0 + 1);
  row.events.mark(p1);
}

// After sub-row k of a pixel row: a shape's inside is filled from the count of sub-rows that
// reached it once the last sub-row is done.
[[gnu::always_inline]] inline void end_sub_row(CoverageRow& row, int32_t k) {
  if (!row.row_has_span) return;
  row.row_has_span = false;
  if (k < kSubSamples - 1) {
    ++row.rows_with_span;
    return;
  }
  fill_interior(row, (row.rows_with_span + 1) * kSubSamples);
  row.rows_with_span = 0;
}

// Crossings of one sub-row: the column of the first sub-sample at or right of where an active
// edge crosses it, and the edge's winding, as one key that sorts by column, then winding.
inline int32_t crossing_key(uint32_t x, int32_t winding) {
  return static_cast<int32_t>((static_cast<uint64_t>(x) + 0xFFFF) >> 16) * 4 + winding + 1;
}
inline int32_t crossing_column(int32_t key) { return key >> 2; }
inline int32_t crossing_winding(int32_t key) { return (key & 3) - 1; }

// Sorts the sub-row's crossings (the active edges in the same order) and hands each span that
// the pairing rule makes inside to the visitor as its sub-samples [from, to).
template <typename Span>
[[gnu::always_inline]] inline void sort_crossings_into_spans(std::vector<int32_t>& crossings,
                                                             std::vector<ScanEdge*>& active, bool winding,
                                                             Span&& span) {
  // Crossings keep nearly their order from one sub-row to the next: an insertion sort takes
  // them in order in about one pass. The active edges follow, so that the next sub-row starts
  // sorted as well. Crossings in the same column may come in any order: the spans between
  // them hold no sub-sample, and the count after them is the same.
  for (size_t i = 1; i < crossings.size(); ++i) {
    const int32_t c = crossings[i];
    ScanEdge* e = active[i];
    size_t j = i;
    for (; j > 0 && c < crossings[j - 1]; --j) {
      crossings[j] = crossings[j - 1];
      active[j] = active[j - 1];
    }
    crossings[j] = c;
    active[j] = e;
  }
  // An odd number of crossings (an outline left open) loses the crossing of the edge that
  // has been active longest, the last built of those that joined in one sub-row.
  if (crossings.size() % 2 == 1) {
    size_t oldest = 0;
    for (size_t i = 1; i < active.size(); ++i)
      if (active[i]->first_row < active[oldest]->first_row ||
          (active[i]->first_row == active[oldest]->first_row && active[i]->order > active[oldest]->order))
        oldest = i;
    crossings.erase(crossings.begin() + static_cast<std::ptrdiff_t>(oldest));
  }
  int32_t count = 0;
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    count += winding ? crossing_winding(crossings[i]) : 1;
    const bool inside = winding ? count != 0 : (count & 1) != 0;
    if (inside) span(crossing_column(crossings[i]), crossing_column(crossings[i + 1]));
  }
}

// The mask writes of one pixel row on their way to the band writer: long fully covered runs get
// their mask bytes without being read, everything else is blended in stretches of neighbouring
// pixels.
struct RowWrites {
  MaskBandWriter& writer;
  CoverageRow& row;
  int32_t y;
  uint32_t covered_top;  // what a fully covered pixel's mask byte becomes, in the top byte
  int32_t stretch_from = -1, stretch_to = -1;
};

inline void flush_stretch(RowWrites& w) {
  if (w.stretch_from < 0) return;
  uint8_t* shades = w.writer.blend(w.y, w.row.origin + w.stretch_from, w.row.origin + w.stretch_to);
  std::memcpy(shades, w.row.shades.data() + w.stretch_from, static_cast<size_t>(w.stretch_to - w.stretch_from));
  w.stretch_from = w.stretch_to = -1;
}

// n pixels of the row from column x (of the band) under one coverage; a coverage of 0 leaves
// the mask as it was.
[[gnu::always_inline]] inline void write_mask_run(RowWrites& w, int32_t x, int32_t n, uint16_t coverage) {
  constexpr int32_t kLongRun = 16;
  if (n <= 0) return;
  if (coverage == 0) {
    flush_stretch(w);
    return;
  }
  if (coverage == 0xFFFF && n >= kLongRun) {
    flush_stretch(w);
    w.writer.set(w.y, w.row.origin + x, w.row.origin + x + n, w.covered_top);
    return;
  }
  if (w.stretch_from < 0) w.stretch_from = x;
  const uint8_t shade = coverage == 0xFFFF ? uint8_t{255} : static_cast<uint8_t>(coverage >> 8);
  uint8_t* shades = w.row.shades.data();
  for (int32_t i = x; i < x + n; ++i) shades[i] = shade;
  w.stretch_to = x + n;
}

[[gnu::always_inline]] inline uint16_t coverage_of(int32_t count, bool smooth) {
  if (count <= 0) return 0;
  if (count >= kFullCoverage) return 0xFFFF;
  return smooth ? coverage_antialiased(count) : coverage_hard(count);
}

// Writes pixel row y from its counters and leaves them zero for the next one; true when the
// row's spans reached any pixel (its columns are then touched_lo to touched_hi).
inline bool flush_coverage_row(CoverageRow& row, MaskBandWriter& writer, int32_t y, uint32_t covered_top,
                               bool smooth) {
  // A pixel row whose last sub-rows the shape no longer reaches still holds the inside of the
  // ones that did.
  if (row.shape && row.rows_with_span > 0) {
    fill_interior(row, row.rows_with_span * kSubSamples);
    row.rows_with_span = 0;
  }
  if (!row.any) return false;
  RowWrites w{writer, row, y, covered_top};
  uint16_t* counters = row.counters.data();
  if (row.shape) {
    for (int32_t x = row.touched_lo; x <= row.touched_hi;) {
      const int32_t total = counters[x];
      int32_t end = x + 1;
      while (end <= row.touched_hi && counters[end] == total) ++end;
      write_mask_run(w, x, end - x, coverage_of(total, smooth));
      x = end;
    }
    flush_stretch(w);
    if (row.touched_lo <= row.touched_hi) std::fill(counters + row.touched_lo, counters + row.touched_hi + 1, uint16_t{0});
    return row.touched_lo <= row.touched_hi;
  }
  int32_t run = 0, next = row.touched_lo;
  int32_t* whole = row.whole_pixels.data();
  row.events.take(row.touched_lo, row.touched_hi, [&](int32_t x) {
    write_mask_run(w, next, x - next, coverage_of(run, smooth));
    run += whole[x];
    whole[x] = 0;
    const int32_t total = counters[x] + run;
    counters[x] = 0;
    write_mask_run(w, x, 1, coverage_of(total, smooth));
    next = x + 1;
  });
  write_mask_run(w, next, row.touched_hi + 1 - next, coverage_of(run, smooth));
  flush_stretch(w);
  // The first and last span each hold a sub-sample of their end pixels.
  return true;
}

// Scan-converts one outline with its holes into the mask of db (a plane of the picture's size),
// after clearing the given rectangle of it (clipped to the picture); inverted deselects. The
// rectangle of the pixels written comes back (empty when none).
ShortRect scan_convert_frisket(picture* p, IPictureDatabase* db, const Frisket& f, bool inverted,
                               const ShortRect& clear) {
  if (!db || p->width <= 0 || p->height <= 0) return ShortRect{};
  MaskBandWriter writer(db, inverted, clear);
  const int32_t sub_rows = p->height * kSubSamples;
  const size_t edge_count = count_frisket_edges(f, sub_rows);
  if (edge_count == 0) return ShortRect{};
  // The tile engine pages tiles out first if the edge tables would not fit beside them.
  constexpr uint64_t kScanRoom = 128320;
  if (!IRIP::GetTileManager().memory_prep(edge_count * 32 + static_cast<uint64_t>(sub_rows) * 4 + kScanRoom))
    return ShortRect{};
  // The edge tables of a large outline run to hundreds of kilobytes: kept from one call to the
  // next, they are not mapped and faulted in afresh each time.
  thread_local std::vector<ScanEdge> built, edges;
  thread_local std::vector<int32_t> row_starts;
  built.clear();
  built.reserve(edge_count);
  EdgeExtent extent;
  build_frisket_edges(f, sub_rows, built, extent);
  // Edges by their first sub-row, in the order built within one: they join the active list as
  // the sub-rows reach them and leave it once passed.
  // (Counted into place: stable, and no buffer of its own.)
  row_starts.assign(static_cast<size_t>(sub_rows) + 1, 0);
  for (const ScanEdge& e : built) ++row_starts[static_cast<size_t>(e.first_row) + 1];
  for (size_t r = 1; r < row_starts.size(); ++r) row_starts[r] += row_starts[r - 1];
  edges.resize(built.size());
  for (const ScanEdge& e : built) edges[static_cast<size_t>(row_starts[static_cast<size_t>(e.first_row)]++)] = e;
  uint32_t last_end = 0;
  for (const ScanEdge& e : edges) last_end = std::max(last_end, e.end_y);
  const int32_t band_top = edges.front().first_row / kSubSamples;
  const int32_t band_bottom =
      std::min<int32_t>(p->height, static_cast<int32_t>(((last_end - 1) >> 16) / kSubSamples) + 1);
  const int32_t band_left = std::min<int32_t>(p->width, static_cast<int32_t>((extent.left >> 16) / kSubSamples));
  const int32_t band_right = std::min<int32_t>(
      p->width, static_cast<int32_t>(((static_cast<uint64_t>(extent.right) + 0xFFFF) >> 16) / kSubSamples) + 1);
  if (band_bottom <= band_top || band_right <= band_left) return ShortRect{};
  const bool winding = (f.flags & kFrisketWinding) != 0;
  CoverageRow row;
  init_coverage_row(row, band_left, band_right,
                    f.shape_kind == kFrisketShapeRectangle || f.shape_kind == kFrisketShapeOval);
  size_t next_edge = 0;
  std::vector<ScanEdge*> active;
  std::vector<int32_t> crossings;
  const uint32_t covered_top = inverted ? 0xFF000000u : 0u;
  int32_t w_top = INT32_MAX, w_left = INT32_MAX, w_bottom = INT32_MIN, w_right = INT32_MIN;
  const bool smooth = antialias_enabled();
  for (int32_t y = band_top; y < band_bottom; ++y) {
    for (int32_t k = 0; k < kSubSamples; ++k) {
      const int32_t r = y * kSubSamples + k;
      const uint64_t row_y = static_cast<uint64_t>(r) << 16;
      while (next_edge < edges.size() && edges[next_edge].first_row <= r) active.push_back(&edges[next_edge++]);
      active.erase(
          std::remove_if(active.begin(), active.end(), [row_y](const ScanEdge* e) { return e->end_y <= row_y; }),
          active.end());
      crossings.clear();
      for (const ScanEdge* e : active) crossings.push_back(crossing_key(e->x, e->winding));
      sort_crossings_into_spans(crossings, active, winding,
                                [&row](int32_t from, int32_t to) { accumulate_span_coverage(row, from, to); });
      end_sub_row(row, k);
      // Each edge steps on from the position it had, its rounding carried along.
      for (ScanEdge* e : active) e->x = stepped_position(*e);
    }
    if (flush_coverage_row(row, writer, y, covered_top, smooth)) {
      w_top = std::min(w_top, y), w_bottom = std::max(w_bottom, y + 1);
      w_left = std::min(w_left, band_left + row.touched_lo), w_right = std::max(w_right, band_left + row.touched_hi + 1);
    }
    row.any = false;
    row.touched_lo = band_right - band_left, row.touched_hi = -1;
  }
  writer.finish();
  if (w_top == INT32_MAX) return ShortRect{};
  return ShortRect{static_cast<int16_t>(w_top), static_cast<int16_t>(w_left), static_cast<int16_t>(w_bottom),
                   static_cast<int16_t>(w_right)};
}

// Merges a feathered frisket's coverage, drawn into the scratch plane (255 minus the coverage in
// its top byte), into the picture's mask over rect; the colours stay.
void merge_feathered_frisket(IPictureDatabase* scratch, IPictureDatabase* colour, const ShortRect& rect,
                             bool inverted) {
  const int16_t n = static_cast<int16_t>(rect.right - rect.left);
  if (n <= 0) return;
  std::vector<uint32_t> drawn(static_cast<size_t>(n)), row(static_cast<size_t>(n));
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    scratch->pb_get(y, rect.left, n, drawn.data());
    colour->pb_get(y, rect.left, n, row.data());
    for (size_t i = 0; i < row.size(); ++i) {
      const uint32_t c = drawn[i] >> 24, m = row[i] >> 24;
      if (c == 255) continue;
      const uint32_t merged = c == 0 ? (inverted ? 255u : 0u)
                                     : (inverted ? m + (255u - m) * (255u - c) / 255u : m - (255u - c) * m / 255u);
      row[i] = (row[i] & 0x00FFFFFFu) | (merged << 24);
    }
    colour->pb_put(y, rect.left, n, row.data());
  }
}

// One frisket with its feather radius on a canvas: drawn alone into a scratch plane as a plain
// selection, feathered there and merged into the mask. The rectangle it changed comes back,
// widened by the feather and clipped to the canvas; empty when nothing was drawn.
ShortRect rasterize_frisket_feathered(picture* p, const Frisket& f) {
  picture_database scratch;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(p->width, p->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  if (!db || !scratch.adopt(db, nullptr)) return ShortRect{};
  ShortRect r = scan_convert_frisket(p, db, f, false, ShortRect{});
  if (tbx_rect_is_empty(&r)) return r;
  feather_database_mask(db, p->height, p->width, &r, f.feather_radius);
  clip_to_picture(p, r);
  merge_feathered_frisket(db, p->plane_database(plane_colour), r, (f.flags & kFrisketInverted) != 0);
  return r;
}

// Visits the drawn friskets of a list in order, a group's through its members.
template <typename Visit>
void for_each_drawn_frisket(const ListHead& list, Visit&& visit) {
  if (list_head_empty(list)) return;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const Frisket& f = *Frisket::from_link(n);
    if (f.is_group)
      for_each_drawn_frisket(f.children, visit);
    else if (drawn(f))
      visit(f);
  }
}

void unite_written(ShortRect& result, bool& any, const ShortRect& r) {
  if (tbx_rect_is_empty(&r)) return;
  if (any)
    tbx_union_rect(&result, &r, &result);
  else
    result = r;
  any = true;
}

// The walks of a list's drawn friskets. clear is the rectangle still to be cleared before the
// first outline is written; the first outline's writer clears it (or it is cleared on its own
// before a feathered one) and leaves it empty.
//
// On a canvas each frisket is feathered by its own radius.
void rasterize_active_friskets(picture* p, const ListHead& list, ShortRect& result, bool& any, ShortRect& clear) {
  for_each_drawn_frisket(list, [&](const Frisket& f) {
    ShortRect r{};
    if (f.feather_radius > 0) {
      if (!tbx_rect_is_empty(&clear)) fill_mask_rect(p, &clear);
      r = rasterize_frisket_feathered(p, f);
    } else {
      r = scan_convert_frisket(p, p->plane_database(plane_colour), f, (f.flags & kFrisketInverted) != 0, clear);
    }
    clear = ShortRect{};
    unite_written(result, any, r);
  });
}

// Any other picture is feathered once, over all of them, by the radius of the last one drawn.
void rasterize_friskets_plain(picture* p, const ListHead& list, ShortRect& result, bool& any, ShortRect& clear) {
  int32_t last_feather = 0;
  for_each_drawn_frisket(list, [&](const Frisket& f) {
    last_feather = f.feather_radius;
    unite_written(result, any,
                  scan_convert_frisket(p, p->plane_database(plane_colour), f, (f.flags & kFrisketInverted) != 0, clear));
    clear = ShortRect{};
  });
  if (!any || last_feather <= 0) return;
  feather_picture_mask(&result, last_feather, p, false, false);
  clip_to_picture(p, result);
}

void set_feather(ListHead& list, int32_t feather) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    f->feather_radius = feather;
    set_feather(f->children, feather);
  }
}

ShortRect grown_window_rect(canvas* c, const ShortRect& doc_rect, int16_t by) {
  ShortRect r = c->doc_rect_to_visible_window_rect(&doc_rect);
  tbx_inset_rect(&r, static_cast<int16_t>(-by), static_cast<int16_t>(-by));
  return r;
}

void draw_outlines(canvas* c, const ListHead& list) {
  if (list_head_empty(list)) return;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const Frisket& f = *Frisket::from_link(n);
    const int32_t last = std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
    for (int32_t i = 0; i <= last; ++i) {
      const FrisketPoint& pt = f.points[static_cast<size_t>(i)];
      const ShortPoint w = c->doc_fixed_to_window_point(FixedPoint{pt.h, pt.v});
      if (i == 0)
        tbx_move_pen_to(w.h, w.v);
      else
        tbx_draw_line_to(w.h, w.v);
    }
    draw_outlines(c, f.children);
  }
}

}  // namespace

void fill_mask_rect(picture* p, ShortRect* rect) {
  if (!p || !rect) return;
  clip_to_picture(p, *rect);
  IPictureDatabase* db = p->plane_database(plane_colour);
  if (!db || rect->left >= rect->right || rect->top >= rect->bottom) return;
  // Only the mask bytes are written: the colours stay.
  MaskBandWriter(db, false, *rect).finish();
}

ShortRect* rasterize_friskets_into_mask(picture* p, const ListHead& friskets, ShortRect* out) {
  return clear_and_rasterize_friskets(p, ShortRect{}, friskets, out);
}

ShortRect* clear_and_rasterize_friskets(picture* p, ShortRect clear, const ListHead& friskets, ShortRect* out) {
  set_cursor_by_id(Vantyr::Brisal::Tools::kBusyCursor, 0);
  ShortRect result{};
  bool any = false;
  canvas* current = p && p == current_canvas ? current_canvas : nullptr;
  if (current) clear_selection_path_list(current);
  if (p) {
    clip_to_picture(p, clear);
    if (p->is_canvas)
      rasterize_active_friskets(p, friskets, result, any, clear);
    else
      rasterize_friskets_plain(p, friskets, result, any, clear);
    // No outline was drawn to clear it.
    if (!tbx_rect_is_empty(&clear)) fill_mask_rect(p, &clear);
  }
  if (current) {
    const ShortRect whole{0, 0, current->height, current->width};
    tbx_intersect_rect(&result, &whole, &current->mask_bounds);
    current->selection_state.friskets_rasterised = 1;
    current->selection_state.mask_selection = 0;
    clear_selection_path_list(current);
    trace_mask_outline(current, current->mask_bounds);
    result = current->mask_bounds;
  }
  if (out) *out = result;
  return out;
}

void rasterize_selection(picture* p) {
  if (!p) return;
  clear_and_rasterize_friskets(p, ShortRect{0, 0, p->height, p->width}, p->frisket_list, &p->mask_bounds);
}

void erase_selection_mask(canvas* c) {
  if (!c) return;
  CanvasSelectionState& s = c->selection_state;
  if (s.friskets_rasterised) {
    fill_mask_rect(c, &c->mask_bounds);
    s.friskets_rasterised = 0;
    if (c->get_doc_window()) c->invalidate_rect(grown_window_rect(c, c->mask_bounds, 1));
  } else if (s.mask_selection) {
    fill_mask_rect(c, &c->mask_bounds);
    s.friskets_rasterised = 0;
    s.mask_selection = 0;
    c->invalidate_window();
  }
  update_canvas_area(c, c->mask_bounds);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  if (c->has_sel_rect) s.marquee = c->mask_bounds;
  s.mask_selection = 0;
  s.friskets_rasterised = 1;
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, c->mask_bounds);
  drop_draw_mode_for_front_view();
  sync_draw_mode_with_selection(1);
}

void clear_picture_friskets(picture* p) {
  if (!p) return;
  free_frisket_list(p->frisket_list);
  if (canvas* c = current_canvas) c->invalidate_window();
}

void feather_friskets(picture* p, int32_t feather) {
  if (p) set_feather(p->frisket_list, feather);
}

bool selection_from_unedited_friskets(const picture* p) {
  if (!p || p->selection_switches[kSelectionEditedSwitch]) return false;
  const bool rasterised = p->is_canvas ? static_cast<const canvas*>(p)->selection_state.friskets_rasterised != 0
                                       : !list_head_empty(p->frisket_list);
  return rasterised && !tbx_rect_is_empty(&p->mask_bounds);
}

void mark_selection_edited(picture* p) {
  if (p) p->selection_switches[kSelectionEditedSwitch] = 1;
}

void draw_picture_friskets(canvas* c) {
  if (!c || c != current_canvas || !c->port || current_tool_id() != Vantyr::Brisal::Tools::kSelectionAdjusterTool) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&c->port->port);
  tbx_set_pen_mode(kTbxPatXor);
  draw_outlines(c, c->frisket_list);
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_set_current_port(saved);
}
