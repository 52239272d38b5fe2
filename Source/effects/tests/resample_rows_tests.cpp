/*
 * Runs resample_image_rows over small planes in memory and checks the values, the return code and
 * the order of the callbacks. The helper scale() joins a source Plane to a Stream, which is the
 * context of both callbacks: get_row hands out the source from the top, and put_row appends each
 * finished row to the output. A Stream keeps its counts and output, so each run needs a fresh one.
 * Cubic value tests build the weight tables first, and the test that raises the shared abort flag
 * lowers it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "effects/cubic_weights.h"
#include "effects/resample_rows.h"

namespace {

// A plane streamed in and out, recording the order of the calls.
struct Plane {
  int32_t rows = 0, columns = 0;
  std::vector<uint32_t> v;
  uint32_t at(int32_t r, int32_t c) const { return v[static_cast<size_t>(r) * columns + c]; }
};

struct Stream {
  const Plane* source = nullptr;
  Plane out;
  int32_t fetched = 0;
  // Compared with the number of rows written, so -1 never matches and the run goes to its end.
  int32_t stop_after = -1;
  std::vector<char> calls;  // 'g' and 'p'
};

void get_row(void* context, uint32_t* row) {
  auto* s = static_cast<Stream*>(context);
  // Asking for more rows than the source has is a failure, and the return it causes keeps the copy
  // below inside the plane.
  ASSERT_LT(s->fetched, s->source->rows);
  std::memcpy(row, &s->source->v[static_cast<size_t>(s->fetched) * s->source->columns],
              sizeof(uint32_t) * s->source->columns);
  ++s->fetched;
  s->calls.push_back('g');
}

// The row is stored before the answer is given, so the row that asks for the stop is part of the
// output. A result other than 0 ends the run.
int16_t put_row(void* context, const uint32_t* row) {
  auto* s = static_cast<Stream*>(context);
  s->out.v.insert(s->out.v.end(), row, row + s->out.columns);
  ++s->out.rows;
  s->calls.push_back('p');
  return s->out.rows == s->stop_after ? 1 : 0;
}

int16_t scale(const Plane& source, int32_t rows, int32_t columns, Stream& s, int32_t kind, bool cubic = false,
              double low = 0.0, double high = 0.0, bool check_abort = false) {
  s.source = &source;
  // Put_row takes the length of a row from here, so it has to be set before the resampler starts.
  s.out.columns = columns;
  return resample_image_rows(cubic, source.rows, source.columns, rows, columns, get_row, &s, put_row, &s,
                             check_abort, kind, low, high);
}

// The grey goes into the top byte as well, so a single comparison of the whole word checks all
// four channels.
Plane grey_plane(int32_t rows, int32_t columns, std::vector<uint8_t> values) {
  Plane p{rows, columns, {}};
  for (uint8_t g : values) p.v.push_back(0x01010101u * g);
  return p;
}

uint32_t float_bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

float as_float(uint32_t v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// With equal sizes the kind has no influence: even 99, and the kinds 1 and 6 that the next test
// sees refused, copy the plane unchanged. The call order shows that each row is written before the
// next is fetched.
TEST(ResampleRows, EqualSizesPassEveryKindThroughOneCallPerRow) {
  const Plane p{3, 2, {1, 2, 3, 4, 5, 0xFFFFFFFF}};
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 99}) {
    Stream s;
    EXPECT_EQ(scale(p, 3, 2, s, kind), kResampleDone) << kind;
    EXPECT_EQ(s.out.v, p.v) << kind;
    EXPECT_EQ(std::string(s.calls.begin(), s.calls.end()), "gpgpgp") << kind;
  }
}

TEST(ResampleRows, KindsNotResampledFailWithoutACallback) {
  const Plane p{2, 2, {1, 2, 3, 4}};
  for (int32_t kind : {1, 6}) {
    Stream s;
    // The refusal shares its code with a lack of memory, so a caller can't tell them apart by the
    // result.
    EXPECT_EQ(scale(p, 4, 4, s, kind), kResampleNoMemory);
    EXPECT_TRUE(s.calls.empty());
  }
}

TEST(ResampleRows, BilinearKeepsCornersAndRoundsMidpointsDown) {
  // 2 rows to 3: the first row, the floor of the midpoint, the last row.
  Stream s;
  // The midpoint of 0 and 255 is 127.5, kept as 127, or 0x7F.
  ASSERT_EQ(scale(grey_plane(2, 1, {0, 255}), 3, 1, s, kResampleColour), kResampleDone);
  EXPECT_EQ(s.out.v, (std::vector<uint32_t>{0, 0x7F7F7F7F, 0xFFFFFFFF}));
  // 3 to 5 rows (an exact step): the last destination row is the last source row.
  Stream t;
  // Corners map to corners: the row step is (3 - 1) / (5 - 1) = 0.5 and the column step (2 - 1) /
  // (3 - 1) = 0.5. Row 4, column 2 is therefore the last sample, 60 or 0x3C.
  ASSERT_EQ(scale(grey_plane(3, 2, {10, 20, 30, 40, 50, 60}), 5, 3, t, kResampleColour), kResampleDone);
  EXPECT_EQ(t.out.at(0, 0), 0x0A0A0A0Au);
  EXPECT_EQ(t.out.at(4, 2), 0x3C3C3C3Cu);
  EXPECT_EQ(t.out.at(4, 0), 0x32323232u);
  EXPECT_EQ(t.out.at(2, 1), 0x23232323u);  // centre of 30 and 40: 35
}

TEST(ResampleRows, OneRowOrColumnRepeatsAndWideningKeepsRows) {
  Stream s;
  // There is no second row to mix with, so the one row is fetched once and used three times. The
  // middle column is halfway from 0 to 200: 100, or 0x64.
  ASSERT_EQ(scale(grey_plane(1, 2, {0, 200}), 3, 3, s, kResampleColour), kResampleDone);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(s.out.at(r, 1), 0x64646464u) << r;
  EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), 'g'), 1);
  Stream t;
  // Only the width changes here; the single column fills all four, and the rows 7 and 9 must not
  // mix.
  ASSERT_EQ(scale(grey_plane(2, 1, {7, 9}), 2, 4, t, kResampleColour), kResampleDone);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(t.out.at(0, c), 0x07070707u);
    EXPECT_EQ(t.out.at(1, c), 0x09090909u);
  }
}

TEST(ResampleRows, BilinearKindsInterpolateTheirOwnFields) {
  {
    Stream s;  // 100 * 32768 / 65535 = 50.0008, truncated
    ASSERT_EQ(scale(Plane{2, 1, {0, 100}}, 3, 1, s, kResampleInteger), kResampleDone);
    EXPECT_EQ(s.out.at(1, 0), 50u);
  }
  {
    Stream s;
    // The value sits in the top byte alone: half of 255, cut to 127.
    ASSERT_EQ(scale(Plane{2, 1, {0x00000000, 0xFF000000}}, 3, 1, s, kResampleMask), kResampleDone);
    EXPECT_EQ(s.out.at(1, 0) >> 24, 127u);
  }
  {
    Stream s;  // every field full, bits 30-31 of the source set too
    // Each ten-bit field is interpolated by itself: 1023 / 2 is cut to 511, with nothing carried
    // into the field beside it.
    ASSERT_EQ(scale(Plane{2, 1, {0xFFFFFFFF, 0x00000000}}, 3, 1, s, kResampleTenBit), kResampleDone);
    for (uint32_t v : s.out.v) EXPECT_EQ(v >> 30, 0u);
    EXPECT_EQ(s.out.at(0, 0), 0x3FFFFFFFu);
    EXPECT_EQ(s.out.at(1, 0), (511u << 20) | (511u << 10) | 511u);
  }
  {
    Stream s;
    // These words are float bit patterns, so they must be mixed as floats; 1.0 and 2.0 give
    // exactly 1.5.
    ASSERT_EQ(scale(Plane{2, 1, {float_bits(1.0f), float_bits(2.0f)}}, 3, 1, s, kResampleFloat), kResampleDone);
    EXPECT_FLOAT_EQ(as_float(s.out.at(1, 0)), 1.5f);
    EXPECT_FLOAT_EQ(as_float(s.out.at(2, 0)), 2.0f);
  }
}

TEST(ResampleRows, StopAndAbortEndAfterTheDeliveredRow) {
  const Plane p = grey_plane(2, 2, {1, 2, 3, 4});
  {
    Stream s;
    s.stop_after = 1;
    // Stopped by the callback and aborted by the user have different codes, though both leave one
    // row written.
    EXPECT_EQ(scale(p, 4, 4, s, kResampleColour), kResampleStopped);
    EXPECT_EQ(s.out.rows, 1);
  }
  user_abort_requested = 1;
  {
    Stream s;
    // The flag is set before the run begins, yet one row arrives: it is looked at after a row is
    // delivered.
    EXPECT_EQ(scale(p, 4, 4, s, kResampleColour, true, 0, 0, true), kResampleAborted);
    EXPECT_EQ(s.out.rows, 1);
  }
  {
    Stream s;  // the abort is asked only when the caller says so
    // The flag is still set here, but check_abort is false, so the run completes.
    EXPECT_EQ(scale(p, 1, 1, s, kResampleColour), kResampleDone);
    EXPECT_EQ(s.out.rows, 1);
  }
  user_abort_requested = 0;
}

TEST(ResampleRows, CubicReproducesSamplesAndClampsOvershoot) {
  // The cubic weights are read from tables shared by the program, which must exist before a cubic
  // run.
  ASSERT_TRUE(build_cubic_weight_tables());
  // 3 columns to 5: source samples land on columns 0, 2 and 4.
  Stream s;
  // Column 1 lies halfway between two zeros with 255 beyond them. That outer sample weighs -1/16,
  // giving about -16, which has to end as 0 and not wrap to a bright value.
  const Plane edge = grey_plane(1, 3, {0, 0, 255});
  ASSERT_EQ(scale(edge, 2, 5, s, kResampleColour, true), kResampleDone);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(s.out.at(r, 0), 0u);
    EXPECT_EQ(s.out.at(r, 2), 0u);
    EXPECT_EQ(s.out.at(r, 4), 0xFFFFFFFFu);
    EXPECT_EQ(s.out.at(r, 1), 0u);  // undershoot clamped to 0
  }
  Stream t;
  ASSERT_EQ(scale(Plane{1, 3, {0, 0, 1023}}, 1, 5, t, kResampleTenBit, true), kResampleDone);
  EXPECT_EQ(t.out.at(0, 4), 1023u);
  for (uint32_t v : t.out.v) EXPECT_EQ(v >> 30, 0u);
  // A 10-bit field at its top overshoots above 1023 between ramps: held, then clamped.
  Stream u;
  // Column 3 falls midway between the two full samples: 9/16 * 1023 twice is about 1151.
  // Unclamped, it would spill into the next field.
  ASSERT_EQ(scale(Plane{1, 4, {0, 1023, 1023, 0}}, 1, 7, u, kResampleTenBit, true), kResampleDone);
  EXPECT_EQ(u.out.at(0, 3) & 0x3FF, 1023u);
}

TEST(ResampleRows, CubicValueKindsClampToTheirRange) {
  ASSERT_TRUE(build_cubic_weight_tables());
  Stream s;
  // For this kind the limits come from the caller: the same undershoot gives -6.25 and is held at
  // 0.
  ASSERT_EQ(scale(Plane{1, 3, {0, 0, 100}}, 1, 5, s, kResampleInteger, true, 0.0, 100.0), kResampleDone);
  EXPECT_EQ(s.out.at(0, 4), 100u);
  EXPECT_EQ(s.out.at(0, 1), 0u);
  Stream f;  // a ramp starts at its first value
  Plane ramp{1, 4, {float_bits(0), float_bits(1), float_bits(2), float_bits(3)}};
  ASSERT_EQ(scale(ramp, 1, 7, f, kResampleFloat, true, 0.0, 3.0), kResampleDone);
  EXPECT_FLOAT_EQ(as_float(f.out.at(0, 0)), 0.0f);
  // At 0.5 the samples are 0, 0, 1, 2, the first being the repeated edge: 9/16 * 1 - 1/16 * 2 =
  // 0.4375, not the 0.5 of a straight line.
  EXPECT_NEAR(as_float(f.out.at(0, 1)), 0.4375f, 1e-4f);  // the left edge repeats
  EXPECT_NEAR(as_float(f.out.at(0, 6)), 3.0f, 1e-3f);
}

TEST(ResampleRows, ReductionAveragesTheArea) {
  // Uniform halves stay uniform; alternating columns average to 128 (the first footprint column
  // weighs 65535).
  Stream s;
  ASSERT_EQ(scale(grey_plane(2, 4, {77, 77, 77, 77, 77, 77, 77, 77}), 1, 2, s, kResampleColour), kResampleDone);
  EXPECT_EQ(s.out.v, (std::vector<uint32_t>(2, 0x4D4D4D4Du)));
  Stream t;
  ASSERT_EQ(scale(grey_plane(2, 4, {0, 255, 0, 255, 0, 255, 0, 255}), 1, 2, t, kResampleColour), kResampleDone);
  EXPECT_EQ(t.out.v, (std::vector<uint32_t>(2, 0x80808080u)));
  // Height only, 3 rows to 2: the middle row is split half and half.
  Stream h;
  // Each result covers 1.5 source rows: (0 + 50) / 1.5 = 33.3 and (50 + 200) / 1.5 = 166.7.
  ASSERT_EQ(scale(grey_plane(3, 1, {0, 100, 200}), 2, 1, h, kResampleColour, true), kResampleDone);
  EXPECT_EQ(h.out.at(0, 0) & 0xFF, 33u);
  EXPECT_EQ(h.out.at(1, 0) & 0xFF, 167u);
  // The middle row counts towards both results but is fetched only once.
  EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), 'g'), 3);
}

TEST(ResampleRows, ReductionOfEveryKindStaysInRange) {
  {
    Stream s;
    // Averaging full fields must give 1023 in each again, with the two spare bits cleared.
    ASSERT_EQ(scale(Plane{4, 2, std::vector<uint32_t>(8, 0xFFFFFFFF)}, 2, 1, s, kResampleTenBit), kResampleDone);
    for (uint32_t v : s.out.v) EXPECT_EQ(v, 0x3FFFFFFFu);
  }
  {
    Stream s;
    // Each result averages a block of two rows by two columns: 10, 20, 30, 40 give 25 and 50, 60,
    // 70, 80 give 65.
    ASSERT_EQ(scale(Plane{4, 2, {10, 20, 30, 40, 50, 60, 70, 80}}, 2, 1, s, kResampleInteger, false, 0, 100),
              kResampleDone);
    EXPECT_NEAR(static_cast<double>(s.out.at(0, 0)), 25.0, 1.0);
    EXPECT_NEAR(static_cast<double>(s.out.at(1, 0)), 65.0, 1.0);
  }
  {
    Stream s;
    std::vector<uint32_t> v;
    for (float f : {1.f, 3.f, 5.f, 7.f}) v.push_back(float_bits(f));
    ASSERT_EQ(scale(Plane{2, 2, v}, 1, 1, s, kResampleFloat, false, 0, 100), kResampleDone);
    EXPECT_NEAR(as_float(s.out.at(0, 0)), 4.0f, 1e-4f);
  }
  {
    Stream s;
    // Two full and two empty values average to 127.5, so either rounding passes.
    ASSERT_EQ(scale(Plane{2, 2, {0xFF000000, 0xFF000000, 0, 0}}, 1, 1, s, kResampleMask), kResampleDone);
    EXPECT_NEAR(static_cast<double>(s.out.at(0, 0) >> 24), 128.0, 1.0);
  }
  {
    Stream s;  // 256 rows into one: more than a 16-bit sum holds
    ASSERT_EQ(scale(grey_plane(256, 1, std::vector<uint8_t>(256, 255)), 1, 1, s, kResampleColour), kResampleDone);
    EXPECT_EQ(s.out.at(0, 0), 0xFFFFFFFFu);
  }
}

}  // namespace
