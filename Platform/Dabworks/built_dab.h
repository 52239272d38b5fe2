// A prebuilt dab of the classic dab types: the circular and eraser dabs as an elliptical shape
// with a radial profile table, the single pixel, and the static-bristle and captured dabs as a
// coverage bitmap that is rotated and scaled when it is stamped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Tiles/rip_rect.h"

struct BrushVariantRecord;

// The coverage (0 ... 1) of a profile (1 Cusp ... 13 Wedge) at normalised distance d from the
// centre (0 at the centre, 1 at the rim).
double profile_value(int32_t profile, double d);

// The columns of one footprint row, from its rectangle's left, outside which the row's weights
// are zero. Trivial, so that a footprint's spans grow without being cleared (every stamp writes
// each row's span itself); RowSpan{} is the empty span.
struct RowSpan {
  int16_t begin;
  int16_t end;
};

// An allocator whose elements are left as they come when a vector grows: a stamp writes every
// weight it holds itself, and clearing them first would cost as much again.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// One stamped dab: its rectangle in target pixels and a paint weight (0 ... 65535) per pixel.
struct Footprint {
  Rect rect{0, 0, 0, 0};
  std::vector<uint16_t, UninitialisedAllocator<uint16_t>> coverage;
  // One span a row where the stamp knows them, so that painting can pass the zeros around the
  // shape by; empty where it does not, and then every row's weights run the full width.
  std::vector<RowSpan, UninitialisedAllocator<RowSpan>> row_spans;
  // The paint of each pixel (0x00RRGGBB) where the paint varies across the dab; empty when the
  // dab lays one colour.
  std::vector<uint32_t> colours;

  int32_t width() const { return rect.right - rect.left; }
  int32_t height() const { return rect.bottom - rect.top; }
  bool empty() const { return rect.right <= rect.left || rect.bottom <= rect.top; }
  uint16_t at(int32_t row, int32_t column) const {
    return coverage[static_cast<size_t>(row - rect.top) * width() + (column - rect.left)];
  }
};

// How a stamp turns coverage into paint weight: a flat stamp takes each pixel whole or not at
// all (at half coverage), then the opacity (0 ... 65535) scales it.
struct StampStrength {
  uint32_t opacity = 65535;
  bool flat = false;
  uint16_t apply(uint32_t coverage) const {
    if (flat) coverage = coverage >= 32768 ? 65535 : 0;
    return static_cast<uint16_t>((coverage * opacity + 32767) / 65535);
  }
};

namespace dabworks {
struct RoundRows;
}

// Where a small round dab's weights may go instead of its footprint's (BuiltDab::stamp): rows
// of sixteen weights, sixteen rows. taken says whether they went there, and rows (a bit a row
// from the box's first) which rows may hold paint, none when no pixel took any: the others'
// weights are all zero, so the painting leaves them out.
struct SmallWeights {
  static constexpr int32_t kSide = 16;
  uint16_t* weights = nullptr;
  bool taken = false;
  uint32_t rows = 0;
};

class BuiltDab {
 public:
  static constexpr int32_t kProfileSteps = 4096;

  // Builds from a sanitised record; captured is width x height grey bytes (255 = full paint)
  // and is needed only by the captured dab type. Null when the record cannot be built.
  static BuiltDab* build(const BrushVariantRecord& brush, const uint8_t* captured,
                         int32_t captured_width, int32_t captured_height);

  // Stamps the dab centred at (cx, cy) target pixels with the given radius and angle (radians),
  // clipped to clip; the footprint holds the paint weight of each pixel. The squeezes (0 ... 1)
  // narrow the dab along its own axes (hard media, by the pen's tilt).
  // Given small, a round dab at most SmallWeights::kSide pixels a side whose box is not cut puts
  // its weights there instead, the same weights, and only its rectangle into the footprint.
  void stamp(double cx, double cy, double radius, double angle, const Rect& clip, Footprint& out,
             StampStrength strength = StampStrength(), double squeeze_x = 1.0, double squeeze_y = 1.0,
             SmallWeights* small = nullptr) const;

  // A caller that paints a big round dab's rows on the threads that stamp them (each thread
  // painting rows still in its cache, the dab handed to the helpers once) has the rows left to
  // it: while this is on, a stamp whose rows would be shared among threads only sets the
  // footprint's rectangle and sizes its weights and spans, and rows_left() says so. The caller
  // then stamps every row once by stamp_rows (on any threads), or all of them as the stamp
  // would have by stamp_left_rows.
  void leave_shared_rows(bool on) const { leave_rows_ = on; }
  bool rows_left() const { return rows_left_; }
  void stamp_rows(Footprint& out, int32_t y0, int32_t y1) const;
  void stamp_left_rows(Footprint& out) const;

  // Whether round dabs are stamped on the wide lanes where the processor has them (the default)
  // or on the four-lane form everywhere; returns the former setting. For the tests that hold the
  // two against each other.
  static bool use_wide_lanes(bool on);
  // Whether the wide lanes take sixteen pixels at a time where the processor has them (the
  // default) or eight; returns the former setting.
  static bool use_sixteen_lanes(bool on);
  // Whether a stamp given small weights puts a small dab's there (the default) or into the
  // footprint, as without them; returns the former setting.
  static bool use_small_weights(bool on);

  // A new size, angle and thinness for the built dab, without building its shape again.
  void set_transform(double radius, double angle, double thinness);

  // The extent of one dab of the given radius around its centre, at any angle.
  Rect extent(double radius) const;

  int32_t dab_type() const { return dab_type_; }
  double radius() const { return radius_; }
  double angle() const { return angle_; }
  // The coverage (0 ... 65535) at a normalised distance d in [0, 1] from the centre.
  uint16_t profile_at(double d) const;
  // Whether the profile's steps below the last lie on a line, which the wide lanes then work out
  // instead of looking them up.
  bool profile_on_line() const { return profile_line_; }

 private:
  void stamp_shape(double cx, double cy, double radius, double angle, const Rect& clip,
                   Footprint& out, StampStrength strength, double squeeze_x, double squeeze_y, SmallWeights* small) const;
  void stamp_bitmap(double cx, double cy, double radius, double angle, const Rect& clip,
                    Footprint& out, StampStrength strength, double squeeze_x, double squeeze_y) const;
  // Keeps a round stamp's geometry for the caller that stamps its rows (leave_shared_rows).
  void leave_rows(const dabworks::RoundRows& k, bool sixteen) const;
  // The weighted profile worked out again for the strength.
  void weigh_profile(StampStrength strength) const;
  struct RecentShape;
  // The rows of a round stamp that does not go to the small weights, its shape's set-up done
  // but for what only the rows read (a and b: its half axes).
  void stamp_round_rows(dabworks::RoundRows& k, Footprint& out, RecentShape* keep, StampStrength strength, double a, double b,
                        double gain, double limit, double rim2) const;

  int32_t dab_type_ = 0;
  double radius_ = 1.0;
  double thinness_ = 1.0;
  double angle_ = 0.0;
  int32_t profile_ = 0;
  std::array<uint16_t, kProfileSteps + 1> profile_table_{};   // indexed by d squared
  std::array<float, kProfileSteps + 1> profile_float_{};      // the same steps, for the wide lanes to gather
  // The line the steps below the last lie on, where they do (RoundRows::line).
  bool profile_line_ = false;
  int32_t line_start_ = 0, line_slope_ = 0;
  // The profile table with a stamp strength applied, kept while the strength stays the same
  // (strokes stamp many dabs of one strength).
  mutable std::array<uint16_t, kProfileSteps + 1> weighted_table_{};
  mutable std::array<int32_t, kProfileSteps + 1> weighted_wide_{};   // the same, for the wide lanes
  mutable StampStrength weighted_for_{0, false};
  mutable bool weighted_ready_ = false;
  mutable StampStrength previous_strength_{0, false};   // of the last stamp
  // The cosine and sine of the angle last stamped at.
  mutable double turned_for_ = 0.0, turned_cos_ = 1.0, turned_sin_ = 0.0;
  // A round dab's weights follow from its centre's place within the centre's pixel, its size,
  // thinness, angle and strength alone; at a steady pressure a stroke lays the same few of them over and
  // over, so the latest are kept (up to a bounded size each) and copied instead of stamped.
  struct ShapeKey {
    uint64_t fx = 0, fy = 0, radius = 0, thinness = 0, gain = 0, angle = 0, sx = 0, sy = 0;   // the doubles' bits
    uint32_t opacity = 0;
    bool flat = false;
    bool operator==(const ShapeKey&) const = default;
  };
  struct RecentShape {
    ShapeKey key;
    bool noted = false;
    std::vector<uint16_t> coverage;      // empty until the shape has come twice
    std::vector<RowSpan> row_spans;
  };
  static constexpr size_t kRecentArea = 320 * 320;
  mutable std::array<RecentShape, 8> recent_{};
  // Each slot's key.fx side by side (all ones, a NaN's bits, for a slot not yet noted): a stroke
  // whose dabs never repeat finds that out from one line of memory.
  mutable std::array<uint64_t, 8> recent_fx_ = [] {
    std::array<uint64_t, 8> none{};
    none.fill(~uint64_t{0});
    return none;
  }();
  mutable size_t next_recent_ = 0;
  // The dabs since a shape last came again, counted up to kUnseenRun (and on past it by the
  // small dabs not noted).
  static constexpr uint32_t kUnseenRun = 64;
  mutable uint32_t unseen_run_ = 0;
  // The rows left to the caller: their geometry, and whether they go on sixteen lanes.
  mutable bool leave_rows_ = false, rows_left_ = false, left_sixteen_ = false;
  mutable std::shared_ptr<dabworks::RoundRows> left_rows_;
  int32_t bitmap_width_ = 0;
  int32_t bitmap_height_ = 0;
  double bitmap_radius_ = 1.0;      // the radius the bitmap was made for
  std::vector<uint8_t> bitmap_;
  std::vector<uint8_t> padded_;     // the bitmap with a border of one empty texel all round
};
