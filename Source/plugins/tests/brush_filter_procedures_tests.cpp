// The pixel arithmetic of the filter and displacement brushes against written-out references:
// the edge-repeating row read, the 3 by 3 kernels and the comb's angle sectors, the Graphic Print
// tone curve and blur, the 15-bit coverage blend, the relief row procedures, the liquid source
// points and first-walk rows, Scratch Remover's two samples, Confusion's outlier pull, and the
// engine calls a dab opens with (and where it stops when it paints nothing). The
// picture behind the procedures is a small in-memory one whose sampler records where it was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/values/random_numbers.h"
#include "plugin/brush_plugin_suite.h"
#include "plugins/brushes/dab_opening.h"
#include "plugins/brushes/displacement_rows.h"
#include "plugins/brushes/filter_rows.h"
#include "plugins/brushes/graphic_print.h"
#include "plugins/brushes/liquid_rows.h"
#include "plugins/brushes/relief_rows.h"
#include "plugins/brushes/trans_layer_filters.h"
#include "plugins/suites/picture_suite.h"
#include "tbx_fixed.h"

namespace {

// A picture of its own: plane 0 and plane 5, rows of `width` pixels.
struct TestPicture {
  // Height and width must match the sizes of the two planes, since the row functions index with
  // them and check nothing.
  int16_t height = 0, width = 0;
  std::vector<uint32_t> colour, under;
  // The points asked of the sampler as (h, v) in 16.16, in the order of the calls, so a test can
  // check both how many samples were taken and where.
  std::vector<std::pair<Fixed, Fixed>> samples;
  // Column first, then row, unlike the suite's row functions, and without a range check. Use
  // clamped for points that may lie outside.
  uint32_t& at(int x, int y) { return colour[y * width + x]; }
  uint32_t clamped(int x, int y) const {
    return colour[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
  }
};

// The picture pointer is only a token here: as_picture disguises a TestPicture and this turns it
// back. It must reach no code that reads a real picture, only the suite functions below.
TestPicture* of(picture* p) { return reinterpret_cast<TestPicture*>(p); }
picture* as_picture(TestPicture& t) { return reinterpret_cast<picture*>(&t); }

int32_t test_row(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  TestPicture& t = *of(p);
  // The document plane reads from under, and any other plane number reads from colour.
  auto& plane_pixels = plane == kPictureSuiteDocument ? t.under : t.colour;
  // No clamping takes place, so a procedure that asks for pixels beyond the picture reads outside
  // the vector; repeating the edges is the work of the code under test.
  for (int i = 0; i < count; ++i) buffer[i] = plane_pixels[row * t.width + column + i];
  return 0;
}

int32_t test_put_row(picture* p, int32_t, int16_t row, int16_t column, int16_t count, const uint32_t* buffer) {
  TestPicture& t = *of(p);
  // Writes go to the colour plane whatever plane is named, and the plane under it stays as the
  // test filled it.
  for (int i = 0; i < count; ++i) t.colour[row * t.width + column + i] = buffer[i];
  return 0;
}

// The nearest pixel, clamped to the picture; the asked point is kept.
int32_t test_sample(picture* p, int32_t, uint32_t* value, int32_t h, int32_t v) {
  TestPicture& t = *of(p);
  // The point is kept before it is clamped, so a test sees the exact coordinates, including those
  // outside the picture.
  t.samples.emplace_back(h, v);
  *value = t.clamped(h >> 16, v >> 16);
  return 0;
}

PictureSuite test_suite() {
  // Value-initialised, so the entries not filled in below stay empty; the row procedures tested
  // with this suite have to manage with these three.
  PictureSuite s{};
  s.kmwGetPlaneRow = test_row;
  s.kmwPutPlaneRow = test_put_row;
  s.kmwSamplePlanePixel = test_sample;
  return s;
}

TestPicture patterned(int16_t height, int16_t width) {
  TestPicture t;
  t.height = height;
  t.width = width;
  t.colour.resize(height * width);
  t.under.assign(height * width, 0);
  // A fixed seed gives the same picture on each run, so a failure can be repeated. The arithmetic
  // is unsigned and wraps at 32 bits.
  uint32_t seed = 12345;
  for (auto& px : t.colour) {
    seed = seed * 1103515245 + 12345;
    // Byte 3 is kept to 0 to 63, so where it serves as a mask it gives weights below a quarter of
    // the full one.
    px = seed & 0x3FFFFFFF;  // byte 3 varies too
  }
  return t;
}

int ch(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

// 3 by 3 binomial blur of one channel at (x, y), edges repeated.
int reference_blur(const TestPicture& t, int x, int y, int shift) {
  static const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  // Starts at half the divisor, so the division by 16, the sum of the weights, rounds to nearest.
  int sum = 8;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) sum += k[dy + 1][dx + 1] * ch(t.clamped(x + dx, y + dy), shift);
  return sum / 16;
}

}  // namespace

TEST(GraphicPrintToneCurve, StartsFlatCrossesTheMiddleAndEndsAtWhite) {
  uint8_t table[256];
  build_graphic_print_tone_curve(table);
  // The dark end is flat: levels 0 to 7 become black, and 8 is the first to leave it.
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(table[i], 0) << i;
  EXPECT_EQ(table[8], 1);
  EXPECT_EQ(table[128], 126);
  // The curve skips 127: 128 gives 126 and 129 already gives 128.
  EXPECT_EQ(table[129], 128);
  // The light end is flat too, one step short of white, and only 255 itself reaches 255.
  for (int i = 250; i <= 254; ++i) EXPECT_EQ(table[i], 254) << i;
  EXPECT_EQ(table[255], 255);
  // A tone curve that fell anywhere would turn light and dark around, so each entry must be at
  // least the one before it.
  for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << i;
}

TEST(EdgeRow, RepeatsTheEdgePixelsBeyondThePicture) {
  TestPicture t = patterned(4, 5);
  // The row holds one extra pixel on each side, so five columns fill seven entries: entry 0 is the
  // left neighbour and entry x + 1 is column x.
  uint32_t row[8];
  // Row -1 of a rectangle from column 0 to 5: row 0, column 0 repeated on the left, 4 on the right.
  fetch_edge_row(test_row, as_picture(t), -1, 0, 5, t.height, t.width, row);
  EXPECT_EQ(row[0], t.at(0, 0));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(row[x + 1], t.at(x, 0));
  EXPECT_EQ(row[6], t.at(4, 0));
  // Inside the picture nothing is repeated.
  fetch_edge_row(test_row, as_picture(t), 9, 2, 3, t.height, t.width, row);
  // Row 9 lies below the picture's four rows and is read as row 3. Columns 1 and 3 exist, so both
  // side entries are real neighbours of column 2.
  EXPECT_EQ(row[0], t.at(1, 3));
  EXPECT_EQ(row[1], t.at(2, 3));
  EXPECT_EQ(row[2], t.at(3, 3));
}

TEST(FilterKernels, LeaveAFlatAreaAsItIs) {
  // Input rows are two pixels longer than the output, one at each end, so that the first and last
  // output pixels have neighbours.
  const uint32_t flat[5] = {0x40A0B0C0, 0x40A0B0C0, 0x40A0B0C0, 0x40A0B0C0, 0x40A0B0C0};
  uint32_t out[3];
  for (FilterKernel k : {FilterKernel::Blur, FilterKernel::Sharpen, FilterKernel::Relief, FilterKernel::Comb})
    for (int comb = 0; comb < 8; ++comb) {
      filter_dab_row(k, comb, flat, flat, flat, 3, false, out);
      // The weights of each kernel balance out to one, so the rounding must not shift a flat
      // colour by even one level, and byte 3 stays at 0x40.
      for (uint32_t v : out) EXPECT_EQ(v, 0x40A0B0C0u) << static_cast<int>(k) << " " << comb;
    }
}

TEST(FilterKernels, SharpenReliefAndCombOnSinglePixels) {
  // A 255 pixel on 0: sharpen keeps it at 255 (1020 clamped) and darkens its side neighbours to 0.
  const uint32_t zero[5] = {0x11000000, 0x11000000, 0x11000000, 0x11000000, 0x11000000};
  const uint32_t spot[5] = {0x11000000, 0x11000000, 0x110000FF, 0x11000000, 0x11000000};
  const uint32_t grey[5] = {0x00404040, 0x00404040, 0x00404040, 0x00404040, 0x00404040};
  uint32_t out[3];
  // The centre weight is 16 over a divisor of 4, so 255 gives 1020 before clamping. The side
  // neighbours get -2 x 255 / 4, which is below zero and ends at 0.
  filter_dab_row(FilterKernel::Sharpen, 0, zero, spot, zero, 3, false, out);
  EXPECT_EQ(out[1], 0x110000FFu);
  EXPECT_EQ(out[0], 0x11000000u);
  // Relief: 2C - SE. Below-right brighter by more than C gives 0; below-right 0 doubles.
  const uint32_t bright[5] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  // 2 x 64 - 255 is -127, which is clamped to 0 and does not wrap round to a bright value.
  filter_dab_row(FilterKernel::Relief, 0, zero, grey, bright, 3, false, out);
  EXPECT_EQ(out[1], 0u);
  const uint32_t dark[5] = {0, 0, 0, 0, 0};
  const uint32_t light[5] = {0x00A0A0A0, 0x00A0A0A0, 0x00A0A0A0, 0x00A0A0A0, 0x00A0A0A0};
  // 2 x 160 - 0 is 320, which is clamped to 255.
  filter_dab_row(FilterKernel::Relief, 0, zero, light, dark, 3, false, out);
  EXPECT_EQ(out[1], 0x00FFFFFFu);
  filter_dab_row(FilterKernel::Relief, 0, zero, grey, dark, 3, false, out);
  EXPECT_EQ(out[1], 0x00808080u);
  // Comb kernel 0 adds the row neighbours and takes the column ones away.
  const uint32_t above[3] = {0, 10, 0}, centre[3] = {20, 50, 30}, below[3] = {0, 5, 0};
  filter_dab_row(FilterKernel::Comb, 0, above, centre, below, 1, false, out);
  // 50 + 20 + 30 - 10 - 5 gives 85. Kernel 4 is the same comb turned by a quarter, so the signs of
  // the neighbours change places and the result is 15.
  EXPECT_EQ(out[0], static_cast<uint32_t>(50 + 20 + 30 - 10 - 5));
  filter_dab_row(FilterKernel::Comb, 4, above, centre, below, 1, false, out);
  EXPECT_EQ(out[0], static_cast<uint32_t>(50 + 10 + 5 - 20 - 30));
}

TEST(FilterKernels, BlurFiltersByteThreeOnlyWhenAsked) {
  const uint32_t a[3] = {0xFF000000, 0xFF000000, 0xFF000000};
  const uint32_t c[3] = {0xFF000000, 0x00000000, 0xFF000000};
  uint32_t out[1];
  // Without the flag byte 3 comes from the centre pixel, which is 0 here. With it the byte is
  // blurred like a colour: twelve of the sixteen weights fall on 255, which gives 191.
  filter_dab_row(FilterKernel::Blur, 0, a, c, a, 1, false, out);
  EXPECT_EQ(out[0] >> 24, 0u);
  filter_dab_row(FilterKernel::Blur, 0, a, c, a, 1, true, out);
  EXPECT_EQ(out[0] >> 24, static_cast<uint32_t>((12 * 255 + 8) / 16));
}

TEST(CombSector, RoundsSixteenthsOfATurnAndFoldsOppositeDirections) {
  const double two_pi = 6.283185307179586;
  struct Case {
    double turns;
    int kernel;
  };
  // A kernel spans a sixteenth of a turn, and half a turn further on the same kernel returns, so
  // 0.5 gives 0 again and -1/16 gives 7. The last two cases lie just before and just after 3/32,
  // the border between kernels 1 and 2.
  for (const Case& c : {Case{0.0, 0}, Case{1.0 / 16, 1}, Case{0.25, 4}, Case{0.5, 0}, Case{0.75, 4},
                        Case{-1.0 / 16, 7}, Case{3.0 / 32 - 0.001, 1}, Case{3.0 / 32 + 0.001, 2}}) {
    // The angle is in radians as 16.16 fixed point; a quarter turn is 102944.
    const auto angle = static_cast<Fixed>(std::lround(c.turns * two_pi * 65536));
    EXPECT_EQ(comb_kernel_for_angle(angle), c.kernel) << c.turns;
  }
  // Read as an angle, the value is 100 radians or 254.6 sixteenths of a turn. That rounds to 255,
  // and 255 modulo 8 is 7.
  EXPECT_EQ(comb_kernel_for_angle(0x640000), 7);  // no direction yet: no special case
}

TEST(GraphicPrint, BlursWithRepeatedEdgesAndMapsThroughTheCurve) {
  TestPicture t = patterned(6, 7);
  uint8_t tone[256];
  build_graphic_print_tone_curve(tone);
  // One block holds three rows of 1000 pixels, and the pointers below mark where each row starts.
  // A 3 by 3 filter needs three source rows at a time.
  std::vector<uint32_t> rows(3 * 1000), buffer(6 * 7);
  uint32_t* const row_pointers[3] = {&rows[0], &rows[1000], &rows[2000]};
  const uint8_t* const tones[3] = {tone, tone, tone};
  const PictureSuite suite = test_suite();
  // The rectangles touch the top left corner, touch the bottom right corner and cover the whole
  // picture, so the edge repeat is checked on all four sides.
  for (ShortRect r : {ShortRect{0, 0, 3, 4}, ShortRect{2, 3, 6, 7}, ShortRect{0, 0, 6, 7}}) {
    fill_graphic_print_buffer(suite, as_picture(t), r, t.height, t.width, row_pointers, tones, buffer.data());
    const int stride = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        // The buffer is packed to the rectangle's width and counted from its top left corner, not
        // from the picture's.
        const uint32_t got = buffer[(y - r.top) * stride + (x - r.left)];
        EXPECT_EQ(got >> 24, t.at(x, y) >> 24);
        // The blur comes first and the curve is applied to its rounded result; the other order
        // would give different levels.
        for (int shift : {0, 8, 16}) EXPECT_EQ(ch(got, shift), tone[reference_blur(t, x, y, shift)]) << x << "," << y;
      }
  }
}

DabState dab_state(int32_t mode, uint16_t opacity, uint16_t masked_opacity) {
  DabState s;
  s.mask_mode = mode;
  s.opacity = opacity;
  s.masked_opacity = masked_opacity;
  return s;
}

TEST(CoverageBlend, WeightsByModeOpacityAndMask) {
  const uint32_t source[4] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x7F00FF00};
  const uint32_t mask[4] = {0x00000000, 0xFF000000, 0x80000000, 0x00000000};
  const uint8_t full[4] = {255, 255, 255, 255};
  const uint8_t none[4] = {0, 0, 0, 0};
  uint32_t run[4];
  // The blend writes into run itself, so each case has to start again from the same pixels.
  auto reset = [&] { std::fill(run, run + 4, 0x20000000u); };
  // Mode 1, opacity 16384, full coverage: w = 32640, so 255 over 0 gives 254.
  reset();
  blend_dab_run(full, 4, source, run, mask, dab_state(1, 16384, 0), false);
  EXPECT_EQ(run[0], 0x20FEFEFEu);
  EXPECT_EQ(run[3], 0x2000FE00u);
  reset();
  blend_dab_run(full, 4, source, run, mask, dab_state(1, 16384, 0), true);
  // Weights have 15 fraction bits, and 0x4000 is the half that rounds the shift. Byte 3 rises by
  // 95 here and ends at 0x7F, while without the flag it stayed at 0x20.
  EXPECT_EQ(run[3] >> 24, static_cast<uint32_t>(0x20 + ((32640 * (0x7F - 0x20) + 0x4000) >> 15)));
  // Mode 2 follows the mask byte, mode 3 its complement; mask 0 (mode 2) and 255 (mode 3) keep.
  reset();
  blend_dab_run(full, 4, source, run, mask, dab_state(2, 0, 516), false);
  EXPECT_EQ(run[0], 0x20000000u);
  EXPECT_EQ(run[1], 0x20FFFFFFu);  // (516 * 255 * 255 + 512) >> 10 = 32768
  // A mask byte of 128 gives the weight 16448, about one half, so 255 over 0 ends at 128.
  EXPECT_EQ(ch(run[2], 0), (((516 * 128 * 255 + 512) >> 10) * 255 + 0x4000) >> 15);
  reset();
  blend_dab_run(full, 4, source, run, mask, dab_state(3, 0, 516), false);
  EXPECT_EQ(run[1], 0x20000000u);
  EXPECT_EQ(run[0], 0x20FFFFFFu);
  // Uncovered pixels and other modes change nothing.
  for (int32_t mode : {0, 4}) {
    reset();
    blend_dab_run(full, 4, source, run, mask, dab_state(mode, 16384, 516), true);
    for (uint32_t v : run) EXPECT_EQ(v, 0x20000000u);
  }
  reset();
  blend_dab_run(none, 4, source, run, mask, dab_state(1, 16384, 516), true);
  for (uint32_t v : run) EXPECT_EQ(v, 0x20000000u);
}

TEST(GraphicPrintRows, BlendTheBufferRowIntoThePictureRun) {
  TestPicture t = patterned(4, 8);
  // The row is blended in place, so the picture is copied first to compute the expected values.
  const TestPicture before = t;
  DabState state;
  state.mask_mode = 2;
  state.masked_opacity = 516;
  std::vector<uint32_t> dab(2 * 4, 0x00FFFFFF), run(64);
  GraphicPrintRowContext c{};
  c.stride = 4;
  c.area = {0, 0, 2, 4};
  // The offsets take a place in the dab rectangle to a place in the picture: dab row 1 lands on
  // picture row 2, and dab column 1 on picture column 4.
  c.offset_v = 1;
  c.offset_h = 3;
  c.picture = as_picture(t);
  c.dab_buffer = dab.data();
  c.dab_state = &state;
  c.run_buffer = run.data();
  c.mask_buffer = run.data() + 32;
  const PictureSuite suite = test_suite();
  // The returned pointer is the start of dab row 1, one stride of 4 pixels into the buffer.
  EXPECT_EQ(start_graphic_print_row_with(c, 1), dab.data() + 4);
  EXPECT_EQ(c.row_v, 2);
  // The row's vertical position is that of the pixel centre, 2.5 in 16.16.
  EXPECT_EQ(c.row_y16, 2 * 65536 + 0x8000);
  const uint8_t coverage[3] = {255, 0, 255};
  apply_graphic_print_row_with(suite, c, coverage, 3, 1);
  // Mode 2 without the layer mask weighs by the target pixels' own byte 3.
  for (int i = 0; i < 3; ++i) {
    const uint32_t d = before.colour[2 * 8 + 4 + i];
    // The weight comes from the pixel that is painted over: with a byte 3 of 63 it is 8095, about
    // a quarter. The middle pixel has coverage 0 and must not change.
    const int w = i == 1 ? 0 : static_cast<int16_t>((516u * (d >> 24) * 255 + 512) >> 10);
    for (int shift : {0, 8, 16})
      EXPECT_EQ(ch(t.at(4 + i, 2), shift), ch(d, shift) + ((w * (255 - ch(d, shift)) + 0x4000) >> 15));
    EXPECT_EQ(t.at(4 + i, 2) >> 24, d >> 24);
  }
}

TEST(ReliefRows, TakeTheMaskFromPlaneFiveOrTheFilteredRow) {
  const PictureSuite suite = test_suite();
  for (bool layer_mask : {false, true}) {
    TestPicture t = patterned(3, 6);
    // Every odd index of plane 5 is fully masked in. Row 1 starts at index 6, so there the odd
    // columns 1 and 3 are painted.
    for (int i = 0; i < 18; ++i) t.under[i] = (i % 2 ? 0xFF000000u : 0u);
    const TestPicture before = t;
    DabState state;
    state.mask_mode = 2;
    state.masked_opacity = 516;
    // Chooses where mode 2 finds its mask: plane 5 when set, byte 3 of the filtered dab row when
    // clear.
    state.canvas_mask = layer_mask ? 1 : 0;
    std::vector<uint32_t> dab(3 * 6, 0x00FFFFFF), run(64);
    dab[6 + 2] = 0xFFFFFFFF;  // a filtered pixel whose byte 3 says "fully masked in"
    ReliefRowContext c{};
    c.stride = 6;
    c.area = {0, 0, 3, 6};
    c.picture = as_picture(t);
    c.dab_buffer = dab.data();
    c.dab_state = &state;
    c.run_buffer = run.data();
    c.mask_buffer = run.data() + 32;
    // The row has to be started before it is applied, since the start step sets up the context
    // that the apply step works with.
    start_relief_dab_row_with(suite, c, 1);
    const uint8_t coverage[4] = {255, 255, 255, 255};
    apply_relief_dab_row_with(suite, c, coverage, 4, 1);
    for (int x = 1; x < 5; ++x) {
      // The two masks pick different columns, 1 and 3 against column 2, so a mask taken from the
      // wrong place fails the test.
      const bool in = layer_mask ? (1 * 6 + x) % 2 == 1 : x == 2;
      EXPECT_EQ(t.at(x, 1) & 0xFFFFFF, in ? 0xFFFFFFu : before.colour[6 + x] & 0xFFFFFF) << layer_mask << x;
      // The filtered pixel's byte 3 serves as a mask and is not painted; the picture keeps its
      // own.
      EXPECT_EQ(t.at(x, 1) >> 24, before.colour[6 + x] >> 24);
    }
  }
}

TEST(ReliefFill, SharpensTheWholeRectangle) {
  TestPicture t = patterned(5, 5);
  std::vector<uint32_t> rows(3000), buffer(25);
  uint32_t* const row_pointers[3] = {&rows[0], &rows[1000], &rows[2000]};
  fill_relief_buffer(test_suite(), as_picture(t), {0, 0, 5, 5}, 5, 5, row_pointers, FilterKernel::Sharpen, 0, true,
                     buffer.data());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(buffer[y * 5 + x] >> 24, t.at(x, y) >> 24);
      for (int shift : {0, 8, 16}) {
        // Starts at 2, half the divisor of 4, to round to nearest.
        int sum = 2;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // The weights add up to 16 - 8 - 4 = 4, the divisor, so flat areas stay as they are. A
            // centre of 100 among neighbours of 80 gives 642 / 4, or 160.
            const int weight = dx == 0 && dy == 0 ? 16 : (dx == 0 || dy == 0 ? -2 : -1);
            sum += weight * ch(t.clamped(x + dx, y + dy), shift);
          }
        const int expected = std::clamp(static_cast<int>(std::floor(sum / 4.0)), 0, 255);
        EXPECT_EQ(ch(buffer[y * 5 + x], shift), expected);
      }
    }
}

namespace {

// Sets up a dab as large as the picture, centred on it, with no stroke movement. The context keeps
// pointers to its arguments, so they must outlive it.
LiquidRowContext liquid_context(TestPicture& t, const DabState& state, std::vector<uint32_t>& dab) {
  LiquidRowContext c{};
  c.head.stride = t.width;
  c.head.area = {0, 0, t.height, t.width};
  c.target = as_picture(t);
  c.dab_buffer = dab.data();
  c.state = &state;
  // Covers the three colour bytes and leaves out byte 3.
  c.write_mask = 0x00FFFFFF;
  c.cx = (t.width / 2) << 16;
  c.cy = (t.height / 2) << 16;
  return c;
}

}  // namespace

TEST(LiquidSourcePoints, FollowEachVariantsRule) {
  TestPicture t = patterned(8, 8);
  DabState state;
  std::vector<uint32_t> dab(64);
  LiquidRowContext c = liquid_context(t, state, dab);
  c.dx = 3 << 16;
  c.dy = -(1 << 16);
  // The point is the centre of pixel (6, 2). With the dab centre at (4, 4), rx is 2.5 and ry is
  // -1.5, so swapped axes or a wrong sign show up.
  const Fixed x = (6 << 16) + 32768, y = (2 << 16) + 32768;
  const double rx = (x - c.cx) / 65536.0, ry = (y - c.cy) / 65536.0;
  const double cx = c.cx / 65536.0, cy = c.cy / 65536.0, px = x / 65536.0, py = y / 65536.0;
  const int32_t m = 65280;  // strength 256 at full coverage
  // The weight as a fraction is 0.996, not 1, because 255 x 256 falls short of 65536.
  const double f = m / 65536.0;
  struct Case {
    int32_t variant;
    double sx, sy;
  };
  // Variants measured from the dab centre start from cx and cy; the others move the point itself.
  // The stroke vector (3, -1) enters only for Pinch and Liquid, and it is subtracted, so the
  // colour is fetched from where the stroke came from.
  for (const Case& k : {Case{kLiquidBulge, cx + rx * (1 - f), cy + ry * (1 - f)},
                        Case{kLiquidDeepWell, px + rx * (1 - f), py + ry * (1 - f)},
                        Case{kLiquidHorizontalCrease, cx + rx * (1 - f), cy + ry * (1 + f)},
                        Case{kLiquidVerticalCrease, cx + rx * (1 + f), cy + ry * (1 - f)},
                        Case{kLiquidPinch, cx + rx * (1 + f) - 3 * 65535 / 65536.0, cy + ry * (1 + f) + 65535 / 65536.0},
                        Case{kLiquidRightTwirl, px + ry * f, py - rx * f},
                        Case{kLiquidLeftTwirl, px - ry * f, py + rx * f},
                        Case{kLiquidLiquid, px - 3 * f, py + f}}) {
    const LiquidSourcePoint s = liquid_source_point(k.variant, c, x, y, m, 255);
    // The tolerance is two units of the 16.16 format, which leaves room for the rounding of the
    // fixed-point products but not for another formula.
    EXPECT_NEAR(s.x / 65536.0, k.sx, 2.0 / 65536) << k.variant;
    EXPECT_NEAR(s.y / 65536.0, k.sy, 2.0 / 65536) << k.variant;
  }
  // Bulge at full weight samples almost at the centre; Vertical Crease at almost twice the
  // horizontal distance.
  EXPECT_NEAR(liquid_source_point(kLiquidBulge, c, x, y, m, 255).x / 65536.0, cx + rx / 256, 1e-4);
}

TEST(LiquidSourcePoints, DiffusionDrawsFromTheProgramsGenerator) {
  TestPicture t = patterned(8, 8);
  DabState state;
  std::vector<uint32_t> dab(64);
  LiquidRowContext c = liquid_context(t, state, dab);
  c.dx = 4 << 16;
  c.dy = 2 << 16;
  c.brush_size = 10 << 16;
  const Fixed x = 3 << 16, y = 5 << 16;
  // The Park-Miller step, written out: the draw is bits 15 to 30 of the next state.
  auto next_draw = [](int64_t& s) {
    // The product reaches about 45 bits, so the state is kept in 64 bits here.
    s = s * 16807 % 2147483647;
    return static_cast<Fixed>(s >> 15 & 0xFFFF);
  };
  // The generator is global, so its state is set by hand and marked as seeded. From then on s
  // follows it step by step through the three variants.
  g_random_seeded = 1;
  g_random_state = 987654321;
  int64_t s = 987654321;
  const Fixed m = 32768;
  LiquidSourcePoint p = liquid_source_point(kLiquidSimpleDiffuse, c, x, y, m, 255);
  // The first draw belongs to x and the second to y. A change in the number or order of draws
  // would put the checks after it out of step as well.
  const Fixed r1 = next_draw(s), r2 = next_draw(s);
  // Subtracting 32768 centres the draw on zero. With size 10 and weight one half the point moves
  // by at most 2.5 pixels either way.
  EXPECT_EQ(p.x, x + tbx_fixed_mul(tbx_fixed_mul(r1 - 32768, c.brush_size), m));
  EXPECT_EQ(p.y, y + tbx_fixed_mul(tbx_fixed_mul(r2 - 32768, c.brush_size), m));
  p = liquid_source_point(kLiquidDiffusePull, c, x, y, m, 255);
  // One draw serves both axes, which keeps the point on the line of the stroke. It lies between 0
  // and -0.5, so the pull goes at most half the stroke vector back.
  const Fixed t_pull = -tbx_fixed_mul(next_draw(s), m);
  EXPECT_EQ(p.x, x + tbx_fixed_mul(t_pull, c.dx));
  EXPECT_EQ(p.y, y + tbx_fixed_mul(t_pull, c.dy));
  EXPECT_LE(p.x, x);  // pulled against the stroke
  p = liquid_source_point(kLiquidDiffuseMotion, c, x, y, m, 255);
  // The doubled draw runs from -1 to just under 1, so here the point moves along the stroke in
  // both directions, by up to half its length.
  const Fixed t_motion = tbx_fixed_mul(2 * next_draw(s) - 65536, m);
  EXPECT_EQ(p.x, x + tbx_fixed_mul(t_motion, c.dx));
}

TEST(LiquidRows, SkipMaskedPixelsKeepByteThreeAndMixTheColour) {
  const PictureSuite suite = test_suite();
  TestPicture t = patterned(4, 4);
  // One colour everywhere makes the sampled colour known wherever the sample falls, while byte 3
  // keeps its pattern.
  for (auto& px : t.colour) px = (px & 0xFF000000) | 0x00202020;
  t.at(1, 1) = 0x00202020;  // mask byte 0: mode 2 skips it
  t.at(2, 1) = 0xFF202020;
  DabState state;
  state.mask_mode = 2;
  state.strength = 256;
  state.colour = 0x00FF0000;
  // The filler is no picture value, so the buffer checks below pass only if the start step really
  // copied the row.
  std::vector<uint32_t> dab(16, 0xDEADBEEF);
  LiquidRowContext c = liquid_context(t, state, dab);
  start_liquid_dab_row_with(suite, c, 1);
  EXPECT_EQ(c.row_y, (1 << 16) + 32768);
  const uint8_t coverage[3] = {255, 255, 0};
  // The three coverage bytes belong to columns 1 to 3, which are skipped by the mask, painted, and
  // skipped by the coverage.
  liquid_dab_row_with(suite, kLiquidLiquid, c, coverage, 3, 1);
  EXPECT_EQ(t.samples.size(), 1u);      // only the pixel with a mask byte
  EXPECT_EQ(dab[4 + 1], t.at(1, 1));    // skipped: as read
  EXPECT_EQ(dab[4 + 3], t.at(3, 1));    // uncovered: as read
  // Colour mixing: E = (256 * 255) / 2 = 32640, red 0x20 towards 0xFF, byte 3 kept.
  const int red = 0x20 + (((0xFF - 0x20) * 32640 + 16384) >> 15);
  const int other = 0x20 + (((0 - 0x20) * 32640 + 16384) >> 15);
  EXPECT_EQ(dab[4 + 2], 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(other) << 8 |
                            static_cast<uint32_t>(other));
  // The second walk writes the buffer row back as it is.
  dab[4 + 2] = 0x12345678;
  // The marker differs from the picture in every byte, so finding it there afterwards shows that
  // columns 2 and 3 are copied whole, byte 3 included, with no second blend.
  write_back_liquid_row_with(suite, c, 2, 2);
  EXPECT_EQ(t.at(2, 1), 0x12345678u);
  EXPECT_EQ(t.at(3, 1), dab[4 + 3]);
}

TEST(ScratchRemover, SamplesAcrossTheStrokeAndBlendsByStrength) {
  const PictureSuite suite = test_suite();
  TestPicture t = patterned(9, 9);
  for (int x = 0; x < 9; ++x) t.at(x, 2) = 0x00FF0000, t.at(x, 6) = 0x000000FF;
  DabState state;
  state.mask_mode = 2;
  state.strength = 256;
  // Stroke along +x: dx = size, dy = 0, so the samples lie straight above and below.
  const Fixed dx = 4 << 16, dy = 0;
  g_random_seeded = 1;
  g_random_state = 1;
  // A separate copy of the generator's first step, so the expected draw does not depend on the
  // code under test.
  int64_t s = 1;
  s = s * 16807 % 2147483647;
  const Fixed r = static_cast<Fixed>(s >> 15 & 0xFFFF);
  const uint32_t mask[2] = {0xFF000000, 0x00000000};
  uint32_t pixels[2] = {0xFF404040, 0x00404040};
  const uint8_t coverage[2] = {255, 255};
  scratch_remover_run(suite, as_picture(t), &state, coverage, 2, 4, (4 << 16) + 32768, dx, dy, mask, pixels);
  ASSERT_EQ(t.samples.size(), 2u);  // the second pixel's mask byte 0 skips it
  const Fixed f = tbx_fixed_mul(r, dx);
  // With dy at 0 the horizontal position stays at the pixel centre, 4.5; the sideways offset comes
  // from dx and goes into the vertical position.
  EXPECT_EQ(t.samples[0].first, (4 << 16) + 32768);
  EXPECT_EQ(t.samples[0].second, (4 << 16) + 32768 + f);
  EXPECT_EQ(t.samples[1].second, (4 << 16) + 32768 - f);
  const uint32_t a = t.clamped(4, (4 * 65536 + 32768 + f) >> 16), b = t.clamped(4, (4 * 65536 + 32768 - f) >> 16);
  // Clearing the lowest bit of each byte before the shift keeps a bit from sliding into the byte
  // below, so the four channels can be averaged in one step. Each half is rounded down.
  const uint32_t avg = ((a & 0xFEFEFEFE) >> 1) + ((b & 0xFEFEFEFE) >> 1);
  // wt = (256 * 255 * 255 + 128) >> 8 = 65025, E = 32512.
  for (int shift : {0, 8, 16})
    EXPECT_EQ(ch(pixels[0], shift), 0x40 + (((ch(avg, shift) - 0x40) * 32512 + 16384) >> 15));
  EXPECT_EQ(pixels[0] >> 24, 0xFFu);
  EXPECT_EQ(pixels[1], 0x00404040u);
}

TEST(ScratchRemover, ATransparentPixelBlendsFromWhiteOnlyWithTheFlag) {
  const PictureSuite suite = test_suite();
  TestPicture t = patterned(3, 3);
  // The samples are all black, so the result depends only on the colour the pixel is taken to
  // start from.
  std::fill(t.colour.begin(), t.colour.end(), 0x00000000u);
  DabState state;
  state.mask_mode = 1;
  state.strength = 128;
  const uint32_t mask[1] = {0};
  const uint8_t coverage[1] = {255};
  for (bool flag : {true, false}) {
    state.transparency = flag ? 1 : 0;
    // Byte 3 at 255 marks a fully transparent pixel; its stored colour is black and must not
    // darken the result when the flag is set.
    uint32_t pixel[1] = {0xFF000000};
    scratch_remover_run(suite, as_picture(t), &state, coverage, 1, 1, (1 << 16) + 32768, 1 << 16, 0, mask,
                        pixel);
    const int e = 128 * 255 / 2;
    const int from = flag ? 255 : 0;
    EXPECT_EQ(pixel[0] >> 24, 0xFFu);
    // The weight 16320 is about one half. From white the channel falls to 128, and from black it
    // stays at 0. Byte 3 keeps its value either way.
    EXPECT_EQ(ch(pixel[0], 8), from + (((0 - from) * e + 16384) >> 15)) << flag;
  }
}

TEST(Confusion, PullsNeighboursTowardsTheOutlier) {
  const uint32_t dark = 0x00101010, bright = 0x00F0F0F0;
  // Rows of 5 (columns -1 .. 3); the bright pixel sits at output column 1 of the centre row.
  const uint32_t above[5] = {dark, dark, dark, dark, dark};
  const uint32_t centre[5] = {dark, dark, bright, dark, dark};
  uint32_t out[3];
  const uint32_t mask[3] = {0, 0, 0};
  confusion_filter_row(above, centre, above, mask, 3, 256, 1, false, out);
  // The outlier itself keeps its exact colour.
  EXPECT_EQ(out[1], bright);
  const int g = 256 * 255 / 2;  // 32640
  // The neighbours move by 223 of the 224 levels and end at 239, one short of the bright pixel, as
  // the weight 32640 is just under 32768.
  const int moved = 0x10 + (((0xF0 - 0x10) * g + 16384) >> 15);
  EXPECT_EQ(out[0], static_cast<uint32_t>(moved * 0x010101));
  EXPECT_EQ(out[2], out[0]);
  // A flat area stays; mode 2 with mask byte 0 copies.
  confusion_filter_row(above, above, above, mask, 3, 256, 1, false, out);
  for (uint32_t v : out) EXPECT_EQ(v, dark);
  confusion_filter_row(above, centre, above, mask, 3, 256, 2, false, out);
  EXPECT_EQ(out[0], dark);
}

TEST(Confusion, CountsTransparentPixelsAsWhiteAndBlendsTheirByteThree) {
  const uint32_t clear = 0xFF000000, grey = 0x00808080;
  const uint32_t above[3] = {grey, grey, grey};
  const uint32_t centre[3] = {grey, grey, clear};
  uint32_t out[1];
  const uint32_t mask[1] = {0};
  // Luminance is counted in hundredths of a level, so white is 255 x 100.
  EXPECT_EQ(confusion_luminance(clear, true), 25500);
  EXPECT_EQ(confusion_luminance(clear, false), 0);
  confusion_filter_row(above, centre, above, mask, 1, 256, 1, true, out);
  const int g = 32640;
  // The transparent neighbour counts as white, so the grey is pulled up to 255 and not down to the
  // stored black.
  const int colour = 0x80 + (((0xFF - 0x80) * g + 16384) >> 15);
  // Byte 3 is pulled along with the colour, from 0 to 254, since the pixel takes on part of its
  // neighbour's transparency.
  const int top = (0xFF * g + 16384) >> 15;
  EXPECT_EQ(out[0], static_cast<uint32_t>(top) << 24 | static_cast<uint32_t>(colour) * 0x010101);
}

TEST(ConfusionFill, ReadsTheMaskRowFromPlaneFiveWhenAsked) {
  const PictureSuite suite = test_suite();
  TestPicture t = patterned(4, 4);
  // With byte 3 at 0 the pixels' own mask would stop mode 2 everywhere, so a change in the buffer
  // proves that the mask came from plane 5.
  for (auto& px : t.colour) px &= 0x00FFFFFF;
  t.at(1, 1) = 0x00FFFFFF;
  for (int i = 0; i < 16; ++i) t.under[i] = 0xFF000000;
  t.under[1 * 4 + 2] = 0;  // mode 2: this pixel keeps its value
  DabState state;
  state.mask_mode = 2;
  state.strength = 256;
  state.canvas_mask = 1;
  std::vector<uint32_t> rows(3000), one_row(16), buffer(16);
  uint32_t* const row_pointers[3] = {&rows[0], &rows[1000], &rows[2000]};
  fill_confusion_buffer(suite, as_picture(t), &state, {0, 0, 4, 4}, 4, 4, row_pointers, one_row.data(),
                        buffer.data());
  // This pixel is right beside the white one and would be pulled if its mask byte were not 0.
  EXPECT_EQ(buffer[1 * 4 + 2], t.at(2, 1));
  EXPECT_EQ(buffer[1 * 4 + 1], t.at(1, 1));  // the outlier itself
  // The corner touches the white pixel only diagonally, so the diagonal neighbours have to be
  // looked at too.
  EXPECT_NE(buffer[0], t.at(0, 0));          // pulled towards the white pixel
}

namespace {

// An engine side that hands out one dab rectangle and counts what the procedure asked of it.
struct FakeDab {
  ShortRect rect{};
  Fixed direction = 0;
  bool has_buffer = true;
  // The names of the calls in order. The tests compare the whole list, so an extra, missing or
  // misplaced call fails.
  std::vector<std::string> calls;
  std::vector<uint32_t> buffer = std::vector<uint32_t>(64);
};
// The suite entries are lambdas without captures, so they reach the current dab through this
// pointer. A test must set it before it opens a dab and clear it before its FakeDab goes away.
FakeDab* fake = nullptr;

AIBrushSuite fake_brush_suite() {
  AIBrushSuite b{};
  // The comma notes the call first and then gives the answer; a 0 from the other entries means
  // success.
  b.kmwGetStrokeDirection = [] { return fake->calls.push_back("direction"), fake->direction; };
  b.kmwStartDab = [](void*, int32_t) { return fake->calls.push_back("start"), 0; };
  b.kmwPrepareDab = [] { return fake->calls.push_back("prepare"), 0; };
  b.kmwPrepareDabOption = [](void*) { return fake->calls.push_back("option"), 0; };
  b.kmwGetDabRect = [](void*, void*, ShortRect* r) { return fake->calls.push_back("rect"), *r = fake->rect, 0; };
  // Both pointers may share one buffer because these tests only open dabs and paint nothing into
  // them.
  b.kmwGetDabBuffers = [](uint32_t** dab, int32_t*, int32_t*, uint32_t** run, int16_t* offset) {
    fake->calls.push_back("buffers");
    *dab = fake->has_buffer ? fake->buffer.data() : nullptr;
    *run = fake->buffer.data();
    *offset = 8;
    return 0;
  };
  return b;
}

PictureSuite fake_picture_suite() {
  PictureSuite s{};
  // The picture is 50 rows by 60 columns, height first; the clipped rectangles below follow from
  // this.
  s.kmwGetPictureSize = [](picture*, int16_t* h, int16_t* w) { return fake->calls.push_back("size"), *h = 50, *w = 60, 0; };
  s.kmwMarkDocumentChanged = [] { return fake->calls.push_back("changed"), 0; };
  s.kmwSaveTilesForUndo = [](const ShortRect* r, picture*, int16_t) {
    // The rectangle is written into the call list as top, left, bottom, right, so the saved area
    // is checked together with the order.
    fake->calls.push_back("undo " + std::to_string(r->top) + " " + std::to_string(r->left) + " " +
                          std::to_string(r->bottom) + " " + std::to_string(r->right));
    return 0;
  };
  return s;
}

std::string joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls) out += (out.empty() ? "" : ", ") + c;
  return out;
}

}  // namespace

TEST(DabOpening, FiltersClipTheirRectangleAndStopBeforeTheUndoWhenTheyPaintNothing) {
  const AIBrushSuite brush = fake_brush_suite();
  const PictureSuite pictures = fake_picture_suite();
  struct Case {
    ShortRect rect;
    bool buffer;
    int32_t max_width;
    uint8_t option;
    bool painted;
    const char* calls;
  };
  for (const Case& k : {
           // The first rectangle sticks out on three sides and is cut to the picture. The fourth
           // lies below the 50 rows and is empty after the cut, so nothing is marked as changed or
           // saved for undo.
           Case{{-5, -3, 10, 70}, true, 0, 0, true, "start, prepare, rect, size, buffers, changed, undo 0 0 10 60"},
           Case{{2, 3, 9, 9}, true, 0, 1, true, "start, prepare, rect, size, buffers, option, changed, undo 2 3 9 9"},
           Case{{2, 3, 9, 9}, false, 0, 1, false, "start, prepare, rect, size, buffers"},
           Case{{60, 3, 70, 9}, true, 0, 0, false, "start, prepare, rect, size, buffers"},
           // 998 pixels fit rows of 1000 with their two edge pixels; 999 do not.
           Case{{0, 0, 4, 8}, true, 10, 0, true, "start, prepare, rect, size, buffers, changed, undo 0 0 4 8"},
           Case{{0, 0, 4, 9}, true, 10, 0, false, "start, prepare, rect, size"},
       }) {
    // A new record for each case, so the call list starts empty.
    FakeDab f;
    fake = &f;
    f.rect = k.rect;
    f.has_buffer = k.buffer;
    DabState state;
    state.option = k.option;
    OpenedDab dab;
    // A max_width of 0 sets no limit, as the 60 columns of the first case show. With 10, a width
    // of 8 plus its two edge pixels still fits; 9 is refused before the buffers are asked for.
    EXPECT_EQ(open_filter_dab(brush, pictures, nullptr, nullptr, nullptr, state, k.max_width, dab), k.painted);
    EXPECT_EQ(joined(f.calls), k.calls);
  }
  fake = nullptr;
}

TEST(DabOpening, DisplacementBrushesWaitForAStrokeDirectionAndKeepTheRectangleWhole) {
  const AIBrushSuite brush = fake_brush_suite();
  const PictureSuite pictures = fake_picture_suite();
  FakeDab f;
  fake = &f;
  f.rect = {-5, -3, 10, 70};
  // Without a direction there is no displacement to work out, so the procedure must stop before it
  // starts a dab.
  f.direction = kNoStrokeDirection;
  DabState state;
  OpenedDab dab;
  int32_t direction = 0;
  EXPECT_FALSE(open_displacement_dab(brush, pictures, nullptr, nullptr, nullptr, state, direction, dab));
  EXPECT_EQ(joined(f.calls), "direction");
  f.calls.clear();
  f.direction = 0x8000;
  EXPECT_TRUE(open_displacement_dab(brush, pictures, nullptr, nullptr, nullptr, state, direction, dab));
  // The direction is handed back to the caller along with the opened dab.
  EXPECT_EQ(direction, 0x8000);
  // The undo rectangle is the one the engine gave, parts outside the picture included, where the
  // filter brushes would have cut it to 0 0 10 60.
  EXPECT_EQ(joined(f.calls), "direction, start, prepare, rect, size, buffers, changed, undo -5 -3 10 70");
  f.calls.clear();
  // The rectangle is left uncut, but one that misses the picture altogether must still stop before
  // the undo step.
  f.rect = {-9, 0, -1, 10};  // wholly above the picture
  EXPECT_FALSE(open_displacement_dab(brush, pictures, nullptr, nullptr, nullptr, state, direction, dab));
  EXPECT_EQ(joined(f.calls), "direction, start, prepare, rect, size, buffers");
  fake = nullptr;
}

TEST(StrokeDisplacement, IsTheBrushSizeAlongTheStrokeScaledByTheFactor) {
  Fixed dx = 0, dy = 0;
  // Along +x at size 10 and factor 1 over the full weight 65280: 10 x 65536 / 65280 across.
  stroke_displacement(0, 10 << 16, 1 << 16, true, 65280, dx, dy);
  // The result is a little longer than the size, 10.039, so that multiplying by the full weight
  // 65280 / 65536 later gives back 10.
  EXPECT_NEAR(dx / 65536.0, 10 * 65536.0 / 65280, 1e-3);
  EXPECT_NEAR(dy / 65536.0, 0, 1e-3);
  // A quarter turn points down the rows; without the factor the size alone counts.
  stroke_displacement(102944, 10 << 16, 1 << 15, false, 65280, dx, dy);
  EXPECT_NEAR(dx / 65536.0, 0, 2e-3);
  EXPECT_NEAR(dy / 65536.0, 10 * 65536.0 / 65280, 2e-3);
  stroke_displacement(0, 10 << 16, 1 << 15, true, 65280, dx, dy);
  // With the factor switched on the same half counts, and the length drops to 5.02.
  EXPECT_NEAR(dx / 65536.0, 5 * 65536.0 / 65280, 1e-3);
}
