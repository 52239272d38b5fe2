/*
 * Checks how two rows of pixels are combined: which procedure a set-up chooses, what pixels the
 * procedures give, and whether the fast forms that work on several pixels at once agree with the
 * one-pixel procedures. A set-up stores the procedure, the opacity and, for a dissolve, a
 * coordinate hook in state that belongs to the calling thread; the procedure is then fetched and
 * run over destination and source, writing into the destination. The order is therefore set up,
 * give coordinates if the method uses them, fetch and run. In a pixel the top byte is the mask,
 * where 0 is opaque and 255 transparent, and the three channels lie below it.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "composite_methods.h"
#include "normal_rows.h"
#include "rip.h"

namespace {

// Combines one pixel on local copies, so callers can pass constants. The opacity is no argument of
// the procedure: it comes from the set-up made last on this thread.
uint32_t apply(FloatCombineProc proc, uint32_t dst, uint32_t src) {
  uint32_t d = dst, s = src;
  proc(&d, &s, 1);
  return d;
}

// The tests fill this by position, so the order of the fields is part of every braced list below.
// The first pair concerns the source's mask, the second the destination's; coverage makes the
// result carry a mask of its own.
struct Masking {
  bool item_masking, item_inverted, background, background_inverted, coverage;
};

// The default settings mask by the source alone, which is the flat variant. Passing empty braces
// turns that masking off as well.
void choose(uint16_t opacity, int16_t method, Masking s = {true, false, false, false, false},
            bool show_mask = false) {
  IRIP::float_combine_setup(opacity, show_mask, method, s.item_masking, s.item_inverted,
                            s.background, s.background_inverted, s.coverage);
}

TEST(CombineSetup, OpacityZeroIsANoOpEvenWhenShowingTheMask) {
  // The source is opaque and the mask view is requested, so a changed pixel would show that one of
  // them had won over the zero opacity.
  choose(0, kCompositeNormal, {}, true);
  FloatCombineProc proc = IRIP::GetFloatCombineProc();
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(apply(proc, 0x12345678, 0x00ABCDEF), 0x12345678u);
}

// A number without a procedure must not pick up what the item before it chose: whatever was set
// up before, it combines as method 0 with its own opacity and settings.
TEST(CombineSetup, MethodsWithoutAProcedureCombineAsNormalWhateverCameBefore) {
  const Masking settings[] = {{true, false, false, false, false}, {true, false, true, true, false},
                              {false, false, false, false, false}, {true, false, false, false, true}};
  for (const Masking& m : settings) {
    for (uint16_t opacity : {uint16_t{0xFFFF}, uint16_t{0x1234}}) {
      choose(opacity, kCompositeNormal, m);
      const FloatCombineProc normal = IRIP::GetFloatCombineProc();
      // The list holds gaps in the numbering, the first number past the end and a negative one, so
      // a lookup has to handle both ends of its range as well as the holes.
      for (int16_t method : std::initializer_list<int16_t>{
               kCompositeUnassigned7, kCompositeUnassigned10, kCompositeUnassigned16,
               kCompositeUnassigned20, kCompositeMethodCount, -1}) {
        for (int16_t before : std::initializer_list<int16_t>{kCompositeReverse, kCompositeDissolve}) {
          // The earlier set-up uses an opacity that is in neither outer case, so a value left over
          // from it would be noticed as surely as a procedure left over.
          choose(0x8000, before, m);
          choose(opacity, method, m);
          EXPECT_EQ(IRIP::GetFloatCombineProc(), normal) << method << " after " << before;
          EXPECT_EQ(IRIP::GetFloatCombineOpacity(), opacity);
          // The dissolve's coordinate hook goes with its set-up.
          EXPECT_EQ(IRIP::GetCombineState().coordinates, nullptr);
        }
      }
    }
  }
}

TEST(CombineSetup, ShapeMethodsWithoutAProcedureCombineAsNormal) {
  IRIP::float_combine_setup_shapes(0xFFFF, kCompositeNormal);
  EXPECT_EQ(IRIP::GetFloatCombineProc(), &RIP_fc_max_mask_flat);
  for (int16_t method : std::initializer_list<int16_t>{kCompositeUnassigned7, kCompositeUnassigned20, 63}) {
    // The reverse method goes first so that a set-up which ignored the unknown number would leave
    // its procedure behind and fail the comparison.
    IRIP::float_combine_setup_shapes(0x8000, kCompositeReverse);
    IRIP::float_combine_setup_shapes(0xFFFF, method);
    EXPECT_EQ(IRIP::GetFloatCombineProc(), &RIP_fc_max_mask_flat) << method;
  }
  // A dissolving shape gives the same pixels for the same row coordinates, however many pixels
  // other dissolves visited in between.
  auto dissolved_row = [] {
    IRIP::float_combine_setup_shapes(0x8000, kCompositeDissolve);
    std::vector<uint32_t> dst(64, 0x00000000), src(64, 0x00FFFFFF);
    // The coordinates come after the set-up, because choosing the dissolve is what installs the
    // hook that receives them.
    IRIP::SetCombineCoordinates(5, 7);
    IRIP::GetFloatCombineProc()(dst.data(), src.data(), 64);
    return dst;
  };
  const std::vector<uint32_t> once = dissolved_row();
  // Both outcomes must occur among the 64 pixels. A procedure that replaced all of them or none
  // would repeat itself too and pass the comparison further down without dissolving anything.
  EXPECT_NE(std::count(once.begin(), once.end(), 0x00FFFFFFu), 0);
  EXPECT_NE(std::count(once.begin(), once.end(), 0x00000000u), 0);
  std::vector<uint32_t> other(37, 0), white(37, 0x00FFFFFF);
  IRIP::GetFloatCombineProc()(other.data(), white.data(), 37);
  EXPECT_EQ(dissolved_row(), once);
  // Absorption glaze has its own procedure for shapes too, so it never keeps an earlier one.
  IRIP::float_combine_setup_shapes(0x8000, kCompositeReverse);
  const FloatCombineProc reverse = IRIP::GetFloatCombineProc();
  IRIP::float_combine_setup_shapes(0x8000, kCompositeAbsorptionGlaze);
  EXPECT_NE(IRIP::GetFloatCombineProc(), reverse);
}

TEST(CombineSetup, ShowMaskViewsTheMaskForAnyMethodUnlessCompositingCoverage) {
  for (int16_t method : std::initializer_list<int16_t>{kCompositeNormal, kCompositeUnassigned7,
                                                       kCompositeDifference, 30}) {
    choose(0xFFFF, method, {}, true);
    // The source's mask byte 0x80 becomes all three channels, while the destination keeps its own
    // mask 0x12.
    EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0x12000000, 0x80FFFFFF), 0x12808080u) << method;
  }
  // With coverage the request to show the mask is ignored. Had it been followed, the source's mask
  // of 0 would have given 0xFF000000: black, still transparent.
  choose(0xFFFF, kCompositeNormal, {true, false, false, false, true}, true);
  // Coverage compositing of an opaque source over a transparent pixel: the source, opaque.
  const uint32_t out = apply(IRIP::GetFloatCombineProc(), 0xFF000000, 0x00FFFFFF);
  EXPECT_EQ(out >> 24, 0u);
  EXPECT_GE((out >> 16) & 0xFF, 0xFEu);
}

// Two choices meet here. Opacity 0xFFFF takes the max procedures and a lower one the opacity
// procedures; within each, the destination's mask picks inv, norm or, when it is not used, flat.
// Shapes have no mask settings to pass and get the flat ones.
TEST(CombineSetup, ExportedNormalProceduresAreTheChosenVariants) {
  struct Row {
    uint16_t opacity;
    Masking setup;
    FloatCombineProc expected;
  } rows[] = {
      {0xFFFF, {true, false, true, true, false}, RIP_fc_max_mask_inv},
      {0xFFFF, {true, false, true, false, false}, RIP_fc_max_mask_norm},
      {0xFFFF, {true, false, false, false, false}, RIP_fc_max_mask_flat},
      {0x8000, {true, false, true, true, false}, RIP_fc_opacity_mask_inv},
      {0x8000, {true, false, true, false, false}, RIP_fc_opacity_mask_norm},
      {0x8000, {true, false, false, false, false}, RIP_fc_opacity_mask_flat},
  };
  for (const Row& row : rows) {
    choose(row.opacity, kCompositeNormalAlike, row.setup);
    EXPECT_EQ(IRIP::GetFloatCombineProc(), row.expected);
  }
  IRIP::float_combine_setup_shapes(0xFFFF, 0);
  EXPECT_EQ(IRIP::GetFloatCombineProc(), &RIP_fc_max_mask_flat);
  IRIP::float_combine_setup_shapes(0x4000, 8);
  EXPECT_EQ(IRIP::GetFloatCombineProc(), &RIP_fc_opacity_mask_flat);
}

struct PixelCase {
  const char* name;
  FloatCombineProc proc;
  uint16_t opacity;
  uint32_t dst, src, expected;
};
// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const PixelCase& c) { return os << c.name; }

class NormalProcedures : public ::testing::TestWithParam<PixelCase> {};

TEST_P(NormalProcedures, GiveTheStatedPixels) {
  const PixelCase& c = GetParam();
  // The procedures are called directly here, without a set-up, so the opacity has to be stored by
  // hand.
  IRIP::SetFloatCombineOpacity(c.opacity);
  EXPECT_EQ(apply(c.proc, c.dst, c.src), c.expected) << c.name;
}

// Results are cut, not rounded. A source mask of 0x80 leaves a weight of 255 - 128 = 127, and 255
// over black becomes 127, or 0x7F; opacity 0x8000 gives 0x7F as well, not 0x80. Under a
// destination mask of 0xFF, norm reaches only 0xFD even for an opaque source at full opacity,
// whereas inv leaves the pixel as it was.
INSTANTIATE_TEST_SUITE_P(
    Examples, NormalProcedures,
    ::testing::Values(PixelCase{"flat skips transparent", RIP_fc_max_mask_flat, 0xFFFF, 0x12345678, 0xFFABCDEF, 0x12345678},
                      PixelCase{"flat copies opaque", RIP_fc_max_mask_flat, 0xFFFF, 0x12345678, 0x00ABCDEF, 0x12ABCDEF},
                      PixelCase{"flat half mask", RIP_fc_max_mask_flat, 0xFFFF, 0x12000000, 0x80FFFFFF, 0x127F7F7F},
                      PixelCase{"opacity flat half", RIP_fc_opacity_mask_flat, 0x8000, 0x12000000, 0x00FFFFFF, 0x127F7F7F},
                      PixelCase{"norm never full", RIP_fc_max_mask_norm, 0xFFFF, 0xFF000000, 0x00FFFFFF, 0xFFFDFDFD},
                      PixelCase{"inv without background", RIP_fc_max_mask_inv, 0xFFFF, 0xFF000000, 0x00FFFFFF, 0xFF000000}));

// Even at 0xFFFF the scaling takes 255 down to 254, so the difference from black is 254, or 0xFE.
// A shortcut that skipped the scaling at full opacity would give 0xFF and change the pixels.
TEST(CombineMethods, DifferenceScalesTheSourceEvenAtFullOpacity) {
  choose(0xFFFF, kCompositeDifference, {false, false, false, false, false});
  EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0x55000000, 0x00FFFFFF), 0x55FEFEFEu);
}

// For a destination channel of 255 the factor is 511 - 510 = 1, not 0. A black source therefore
// still takes one level off white: 255 - 1 = 254, or 0xFE.
TEST(CombineMethods, OverlayUsesFiveHundredElevenMinusTwiceTheChannel) {
  choose(0xFFFF, kCompositeOverlay, {false, false, false, false, false});
  EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0x00FFFFFF, 0x00000000), 0x00FEFEFEu);
}

// The product is divided by 256 and cut: 128 * 255 / 256 gives 127 (0x7F) and 128 * 64 / 256 gives
// 32 (0x20). Dividing by 255 would give 0x80 for the first.
TEST(CombineMethods, MultiplyIsSharedByFourAndEleven) {
  for (int16_t method : {kCompositeMultiply, kCompositeMultiplyAlike}) {
    choose(0xFFFF, method, {false, false, false, false, false});
    EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0x00808080, 0x00FF4000), 0x007F2000u) << method;
  }
}

// A grey source has no saturation to hand over, so plain combining keeps the red. With coverage
// the same two pixels must give something else.
TEST(CombineMethods, SaturationLeavesGreySourcesAloneExceptWhenCompositingCoverage) {
  choose(0xFFFF, kCompositeSaturation, {false, false, false, false, false});
  EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0x00FF0000, 0x00808080), 0x00FF0000u);
  choose(0xFFFF, kCompositeSaturation, {true, false, false, false, true});
  EXPECT_NE(apply(IRIP::GetFloatCombineProc(), 0x00FF0000, 0x00808080), 0x00FF0000u);
}

// Both pixels hold colours under a mask of 255. These must not show through: the result is black
// with the mask still at 255, whichever method was chosen.
TEST(CombineMethods, CoverageCompositingOfTwoTransparentPixelsIsTransparentBlack) {
  for (int16_t method : {kCompositeNormal, kCompositeColour, kCompositeReverse, kCompositeMultiply,
                         kCompositeLighterLuminance, kCompositeLuminanceToHue, kCompositeScreen,
                         kCompositeOverlay, kCompositeSoftLight, kCompositeHardLight,
                         kCompositeDarken, kCompositeLighten, kCompositeDifference, kCompositeHue,
                         kCompositeSaturation, kCompositeColourByValue, kCompositeValue}) {
    choose(0xFFFF, method, {true, false, false, false, true});
    EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), 0xFF123456, 0xFF654321), 0xFF000000u) << method;
  }
}

// Every integer variant of every method keeps the destination's mask byte.
class IntegerVariants : public ::testing::TestWithParam<int16_t> {};

TEST_P(IntegerVariants, KeepTheDestinationMaskByte) {
  // The contents of the two tables are arbitrary, as only mask bytes are compared below; they are
  // there so that methods which look values up have something to read. The byte table repeats 0 to
  // 255 over its 65536 entries.
  static int16_t absorption[256];
  static uint8_t density[1 << 16];
  for (int i = 0; i < 256; ++i) absorption[i] = static_cast<int16_t>(i);
  for (int i = 0; i < (1 << 16); ++i) density[i] = static_cast<uint8_t>(i);
  IRIP::SetAbsorbtionDensityTables(absorption, density);
  // Nine settings: source mask unused, inverted and plain, each with the destination's mask
  // inverted, plain and unused. Coverage is left out because it does rewrite the mask, as the test
  // above with an opaque source over a transparent pixel shows.
  const Masking variants[] = {{false, false, true, true, false}, {false, false, true, false, false},
                            {false, false, false, false, false}, {true, true, true, true, false},
                            {true, true, true, false, false},    {true, true, false, false, false},
                            {true, false, true, true, false},    {true, false, true, false, false},
                            {true, false, false, false, false}};
  std::vector<uint32_t> src = {0x00FF8040, 0x80102030, 0x20FFFFFF, 0xFF000000};
  for (uint16_t opacity : {static_cast<uint16_t>(0xFFFF), static_cast<uint16_t>(0x6000)}) {
    for (const Masking& s : variants) {
      choose(opacity, GetParam(), s);
      // Four different masks, so that a procedure which wrote the source's mask, or a fixed one,
      // would be caught in at least one pixel. The row is made afresh for each variant because
      // combining overwrites it.
      std::vector<uint32_t> dst = {0x11405060, 0xEE808080, 0x00FFFFFF, 0x7F000000};
      IRIP::SetCombineCoordinates(3, 4);
      IRIP::GetFloatCombineProc()(dst.data(), src.data(), static_cast<int16_t>(dst.size()));
      EXPECT_EQ(dst[0] >> 24, 0x11u);
      EXPECT_EQ(dst[1] >> 24, 0xEEu);
      EXPECT_EQ(dst[2] >> 24, 0x00u);
      EXPECT_EQ(dst[3] >> 24, 0x7Fu);
    }
  }
  // Withdraws the tables so that later tests do not combine with these values.
  IRIP::SetAbsorbtionDensityTables(nullptr, nullptr);
}

// The numbers missing from the list are 7, 10, 16 and 20, the unassigned ones, which combine as
// method 0.
INSTANTIATE_TEST_SUITE_P(AllMethods, IntegerVariants,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14, 15, 17, 18,
                                           19, 21, 22, 23, 24, 25));

TEST(Dissolve, TheSameCoordinatesReproduceTheSamePixels) {
  choose(0x8000, kCompositeDissolve, {false, false, false, false, false});
  std::vector<uint32_t> src(200, 0x00FFFFFF);
  // The row starts black and the coordinates are given anew in each call, so two calls differ only
  // if the procedure depends on something else. It fetches the procedure when called, which lets
  // the end of the test use it for the normal method too.
  auto run = [&]() {
    std::vector<uint32_t> dst(200, 0x00000000);
    IRIP::SetCombineCoordinates(10, 20);
    IRIP::GetFloatCombineProc()(dst.data(), src.data(), 200);
    return dst;
  };
  std::vector<uint32_t> first = run();
  EXPECT_EQ(run(), first);
  int replaced = 0;
  for (uint32_t v : first) replaced += v == 0x00FFFFFF;
  // At half opacity about 100 of the 200 pixels should be replaced. The bounds are wide because
  // the choice follows a pattern of its own and need not come to exactly half.
  EXPECT_GT(replaced, 60);
  EXPECT_LT(replaced, 140);
  // The hook belongs to the dissolve choice only.
  choose(0xFFFF, kCompositeNormal);
  IRIP::SetCombineCoordinates(1, 1);
  EXPECT_EQ(run(), run());
}

TEST(Dissolve, WeightZeroNeverReplaces) {
  // The source is masked out entirely, so its weight is 0 despite the full opacity. Even the
  // smallest threshold of the pattern must then not let a pixel through.
  choose(0xFFFF, kCompositeDissolve, {true, false, false, false, false});
  std::vector<uint32_t> src(100, 0xFFFFFFFF), dst(100, 0x00000000);
  IRIP::SetCombineCoordinates(0, 0);
  IRIP::GetFloatCombineProc()(dst.data(), src.data(), 100);
  for (uint32_t v : dst) EXPECT_EQ(v, 0u);
}

}  // namespace

namespace {

struct MethodCase {
  int16_t method;
  uint32_t dst, src, expected;
};

// Gives failures a readable name, since the number is what tells the cases apart.
std::ostream& operator<<(std::ostream& os, const MethodCase& c) { return os << "method" << c.method; }

// At full opacity without masking the weight reaches the method's target colour exactly.
class MethodTargets : public ::testing::TestWithParam<MethodCase> {};

TEST_P(MethodTargets, FullOpacityGivesTheTargetColourAndKeepsTheMask) {
  const MethodCase& c = GetParam();
  // The source's mask is not used, so the weight comes from the opacity alone. Expected values
  // have the destination's mask 0x33, although the source's is 0.
  choose(0xFFFF, c.method, {false, false, false, false, false});
  EXPECT_EQ(apply(IRIP::GetFloatCombineProc(), c.dst, c.src), c.expected);
}

constexpr uint32_t kD = 0x33804020;  // 128, 64, 32 under mask 0x33
constexpr uint32_t kS = 0x0040C0FF;  // 64, 192, 255

// Worked on the first channel, 128 under 64: reverse gives 255 - 128 = 127 (0x7F) without regard
// to the source, multiply 128 * 64 / 256 = 32 (0x20), screen 128 + 64 - 32 = 160 (0xA0), and
// difference 128 - 63 = 65 (0x41), the source having been scaled down by one. Darken and lighten
// choose per channel, but lighter luminance takes one pixel whole, so its second case swaps the
// two and expects the destination back.
INSTANTIATE_TEST_SUITE_P(
    Channels, MethodTargets,
    ::testing::Values(MethodCase{kCompositeReverse, kD, kS, 0x337FBFDF},
                      MethodCase{kCompositeMultiply, kD, kS, 0x3320301F},
                      MethodCase{kCompositeMultiplyAlike, kD, kS, 0x3320301F},
                      MethodCase{kCompositeLighterLuminance, kD, kS, 0x3340C0FF},
                      MethodCase{kCompositeLighterLuminance, 0x3340C0FF, 0x00804020, 0x3340C0FF},
                      MethodCase{kCompositeScreen, kD, kS, 0x33A0D0FF},
                      MethodCase{kCompositeOverlay, kD, kS, 0x33406040},
                      MethodCase{kCompositeSoftLight, kD, kS, 0x33705757},
                      MethodCase{kCompositeHardLight, kD, kS, 0x3340A0FF},
                      MethodCase{kCompositeDarken, kD, kS, 0x33404020},
                      MethodCase{kCompositeLighten, kD, kS, 0x3380C0FF},
                      MethodCase{kCompositeDifference, kD, kS, 0x33417FDE},
                      MethodCase{kCompositeNormal, kD, kS, 0x3340C0FF},
                      MethodCase{kCompositeNormalAlike, kD, kS, 0x3340C0FF}));

}  // namespace

namespace {

// Threads compositing parts of one image each keep their own set-up: a set-up on one thread
// neither shows on another nor disturbs it.
TEST(CombineSetup, EachThreadKeepsItsOwnSetUp) {
  choose(0x8000, kCompositeReverse);
  const FloatCombineProc here = IRIP::GetFloatCombineProc();
  FloatCombineProc seen_before = nullptr, seen_after = nullptr;
  uint16_t opacity_there = 0;
  uint32_t result_there = 0;
  // The results are stored in locals of the test and compared after the join, so the two threads
  // never use them at the same time.
  std::thread worker([&] {
    seen_before = IRIP::GetFloatCombineProc();
    choose(0xFFFF, kCompositeNormal);
    seen_after = IRIP::GetFloatCombineProc();
    opacity_there = IRIP::GetFloatCombineOpacity();
    result_there = apply(seen_after, 0x00000000, 0x00FFFFFF);
  });
  worker.join();
  EXPECT_EQ(seen_before, nullptr);  // a new thread starts without one
  EXPECT_NE(seen_after, here);
  EXPECT_EQ(opacity_there, 0xFFFF);
  EXPECT_EQ(result_there, 0x00FFFFFFu);
  // The worker chose another procedure and another opacity, so finding the old ones here shows
  // that neither was shared.
  EXPECT_EQ(IRIP::GetFloatCombineProc(), here);
  EXPECT_EQ(IRIP::GetFloatCombineOpacity(), 0x8000);
}

}  // namespace

namespace {

// The normal method's lane form against the per-pixel procedure it stands in for, bit for bit.
struct NormalVariant {
  // Selects the one-pixel procedure to compare with. In the table below, 1 to 3 ignore the
  // source's mask, 4 to 6 invert it, and 7, 8 and 10 use it plainly; each group goes through the
  // destination's mask inverted, plain and unused. Number and settings must stay matched, or the
  // comparison sets two different variants against each other.
  int number;
  Masking setup;
};
constexpr NormalVariant kNormalVariants[] = {
    {1, {false, false, true, true, false}}, {2, {false, false, true, false, false}},
    {3, {false, false, false, false, false}}, {4, {true, true, true, true, false}},
    {5, {true, true, true, false, false}},   {6, {true, true, false, false, false}},
    {7, {true, false, true, true, false}},  {8, {true, false, true, false, false}},
    {10, {true, false, false, false, false}}};

// Runs both procedures over the same rows, each row in pieces of the given lengths so that
// blocks start at every offset and every tail length occurs; returns the first differing index.
int64_t first_difference(FloatCombineProc fast, FloatCombineProc reference,
                         const std::vector<uint32_t>& dst, const std::vector<uint32_t>& src,
                         int16_t piece) {
  // Both procedures write into their destination, so each gets its own copy of the same start.
  std::vector<uint32_t> a = dst, b = dst;
  for (size_t at = 0; at < src.size(); at += static_cast<size_t>(piece)) {
    // The last piece is whatever remains, which may be shorter than the others.
    const int16_t n = static_cast<int16_t>(std::min<size_t>(static_cast<size_t>(piece), src.size() - at));
    fast(a.data() + at, src.data() + at, n);
    reference(b.data() + at, src.data() + at, n);
  }
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int64_t>(i);
  return -1;
}

// Every pair of mask bytes, then runs of transparent, opaque and mixed sources as layers have
// them, all under random colours.
void random_rows(std::mt19937& random, std::vector<uint32_t>& src, std::vector<uint32_t>& dst) {
  // These 65536 pixels bring together all pairs of source and destination masks, which chance
  // alone would not guarantee.
  for (uint32_t ms = 0; ms < 256; ++ms)
    for (uint32_t md = 0; md < 256; ++md) {
      src.push_back(ms << 24 | (random() & 0x00FFFFFF));
      dst.push_back(md << 24 | (random() & 0x00FFFFFF));
    }
  for (int run = 0; run < 2000; ++run) {
    const uint32_t kind = random() % 4;
    // Runs of 1 to 23 pixels are at times shorter and at times longer than a block, so blocks
    // occur that are all transparent, all opaque or mixed. Those are the cases in which a fast
    // form might take a shortcut.
    const uint32_t length = 1 + random() % 23;
    for (uint32_t k = 0; k < length; ++k) {
      const uint32_t mask = kind == 0 ? 255 : kind == 1 ? 0 : kind == 2 ? random() & 0xFF : 0x80;
      src.push_back(mask << 24 | (random() & 0x00FFFFFF));
      dst.push_back(random());
    }
  }
}

// Every destination and source channel pair under one source mask byte.
void channel_pair_rows(uint32_t ms, std::vector<uint32_t>& src, std::vector<uint32_t>& dst) {
  // The size is fixed and each entry is written below, so the same vectors can be passed again for
  // the next mask without being cleared.
  src.resize(1 << 16);
  dst.resize(1 << 16);
  for (uint32_t k = 0; k < (1u << 16); ++k) {
    // The two bytes of the index form the pair. For k = 0x1234, a is 0x34 and b is 0x12: the
    // destination becomes 0x6C341226 and the source's channels 0x1234CB. The top channel meets all
    // pairs as (a, b) and the middle one as (b, a), while the lowest adds further combinations.
    // The destination's mask varies too, as the low byte of k * 7.
    const uint32_t a = k & 0xFF, b = k >> 8;
    dst[k] = (k * 7 & 0xFF) << 24 | a << 16 | b << 8 | (a ^ b);
    src[k] = ms << 24 | b << 16 | a << 8 | (255 - a);
  }
}

TEST(NormalLaneRows, MatchThePerPixelProceduresOverRandomRows) {
  // A fixed seed repeats the same rows in each run, so a difference that is reported can be found
  // again.
  std::mt19937 random(20261219);
  std::vector<uint32_t> src, dst;
  random_rows(random, src, dst);
  // The values sit where rounding or the choice of procedure may change: full, one below full,
  // half, one below half and the smallest above zero. The last two are drawn from the generator.
  const uint16_t opacities[] = {0xFFFF, 0xFFFE, 0x8000, 0x7FFF, 1, static_cast<uint16_t>(random()),
                                static_cast<uint16_t>(random())};
  for (int16_t method : {kCompositeNormal, kCompositeNormalAlike})
    for (const NormalVariant& v : kNormalVariants)
      for (uint16_t opacity : opacities) {
        choose(opacity, method, v.setup);
        FloatCombineProc fast = IRIP::GetFloatCombineProc();
        // The second argument must agree with the opacity chosen above, because 0xFFFF has
        // procedures of its own.
        FloatCombineProc reference = RIP::normal_pixel_proc(v.number, opacity == 0xFFFF);
        ASSERT_NE(reference, nullptr);
        // If the set-up handed out the one-pixel procedure itself, it would be compared with
        // itself and always agree.
        ASSERT_NE(fast, reference);
        // 13 pixels take each register width once and leave one pixel; 5 only the narrower.
        for (int16_t piece : {240, 13, 5}) {
          const int64_t at = first_difference(fast, reference, dst, src, piece);
          EXPECT_EQ(at, -1) << "method " << method << " variant " << v.number << " opacity "
                            << opacity << " piece " << piece << " src " << std::hex
                            << (at >= 0 ? src[static_cast<size_t>(at)] : 0u) << " dst "
                            << (at >= 0 ? dst[static_cast<size_t>(at)] : 0u);
        }
      }
}

// Every destination and source channel pair under every source mask byte, for the flat
// variant the layers of a document use, at full and at partial opacity.
TEST(NormalLaneRows, MatchThePerPixelProcedureForEveryChannelPair) {
  std::vector<uint32_t> src, dst;
  for (uint16_t opacity : {static_cast<uint16_t>(0xFFFF), static_cast<uint16_t>(0x9A3C)}) {
    choose(opacity, kCompositeNormal);
    FloatCombineProc fast = IRIP::GetFloatCombineProc();
    FloatCombineProc reference = RIP::normal_pixel_proc(10, opacity == 0xFFFF);
    // For each opacity this covers 256 masks times 65536 pairs, about 16.8 million pixels. The
    // check inside therefore ends the test at the first difference, and the reported pixel index
    // gives the channel pair: low byte and high byte.
    for (uint32_t ms = 0; ms < 256; ++ms) {
      channel_pair_rows(ms, src, dst);
      const int64_t at = first_difference(fast, reference, dst, src, 240);
      ASSERT_EQ(at, -1) << "opacity " << opacity << " source mask " << ms << " pixel " << at;
    }
  }
}

// The procedure above takes only the widest lane form the processor has; each narrower one
// must give the same bits too, for a processor that has only it.
using LaneForm = int32_t (*)(int, bool, uint32_t*, const uint32_t*, int32_t, uint32_t);
struct NamedLaneForm {
  const char* name;
  LaneForm rows;
  // True when the processor has the instructions and the form was built; either alone is not
  // enough to call it.
  bool usable;
};
// Filters before anything is called, since running instructions the processor lacks would end the
// whole test program. The wider form also needs the narrower one's AVX2 besides three AVX-512
// features. With neither form usable the list is empty, and the loop that uses it does nothing.
std::vector<NamedLaneForm> usable_lane_forms() {
  std::vector<NamedLaneForm> forms;
  const bool avx2 = __builtin_cpu_supports("avx2");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl");
  for (const NamedLaneForm& f : {NamedLaneForm{"256-bit", RIP::wide_normal_rows, avx2 && RIP::wide_normal_rows_built()},
                                 NamedLaneForm{"512-bit", RIP::widest_normal_rows,
                                               avx512 && RIP::widest_normal_rows_built()}})
    if (f.usable) forms.push_back(f);
  return forms;
}

// One lane form over the row in pieces of the given length, the per-pixel procedure doing what
// each piece leaves, against the per-pixel procedure alone; the first differing index (or
// where the form stopped short).
int64_t form_difference(LaneForm form, int variant, uint16_t opacity, const std::vector<uint32_t>& dst,
                        const std::vector<uint32_t>& src, size_t piece) {
  // Decided once for both sides: the form and the one-pixel procedure must agree on whether this
  // is full opacity.
  const bool full = opacity == 0xFFFF;
  FloatCombineProc reference = RIP::normal_pixel_proc(variant, full);
  std::vector<uint32_t> a = dst, b = dst;
  for (size_t at = 0; at < src.size(); at += piece) {
    const int32_t n = static_cast<int32_t>(std::min(piece, src.size() - at));
    // The form reports how many pixels it finished from the left. A block of the widest form has
    // 16 pixels, so at most 15 may remain: of 47 at least 32 must be done, and of 240 all of them.
    // Pieces under 32 pixels are exempt from that check.
    const int32_t done = form(variant, full, a.data() + at, src.data() + at, n, opacity);
    // A form that left whole blocks to the per-pixel procedure would pass without being tried.
    if (n >= 32 && done < n - 15) return static_cast<int64_t>(at + static_cast<size_t>(done));
    // Continues exactly where the form stopped, so the tail is handled once. When the form
    // finished the piece, the count is 0.
    reference(a.data() + at + done, src.data() + at + done, static_cast<int16_t>(n - done));
  }
  for (size_t at = 0; at < src.size(); at += piece)
    reference(b.data() + at, src.data() + at, static_cast<int16_t>(std::min(piece, src.size() - at)));
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int64_t>(i);
  return -1;
}

TEST(NormalLaneRows, EveryLaneFormTheProcessorHasMatchesThePerPixelProcedure) {
  std::mt19937 random(20261231);
  std::vector<uint32_t> src, dst;
  random_rows(random, src, dst);
  const uint16_t opacities[] = {0xFFFF, 0xFFFE, 0x8000, 0x7FFF, 1, static_cast<uint16_t>(random())};
  for (const NamedLaneForm& form : usable_lane_forms()) {
    for (const NormalVariant& v : kNormalVariants)
      for (uint16_t opacity : opacities) {
        // The form receives its opacity as an argument, but the one-pixel procedure has no such
        // parameter and takes it from this set-up. Both must be given the same value.
        choose(opacity, kCompositeNormal, v.setup);
        // 47 leaves a tail of every length for the widest form over the row's pieces.
        for (size_t piece : {240, 47, 13}) {
          const int64_t at = form_difference(form.rows, v.number, opacity, dst, src, piece);
          EXPECT_EQ(at, -1) << form.name << " variant " << v.number << " opacity " << opacity << " piece " << piece;
        }
      }
    // The channel pairs are tried on the flat variant only, number 10, which matches the default
    // settings of the set-up below. The other variants are covered by the random rows above.
    std::vector<uint32_t> pair_src, pair_dst;
    for (uint16_t opacity : {static_cast<uint16_t>(0xFFFF), static_cast<uint16_t>(0x9A3C)}) {
      choose(opacity, kCompositeNormal);
      for (uint32_t ms = 0; ms < 256; ++ms) {
        channel_pair_rows(ms, pair_src, pair_dst);
        // Pieces of 240 fit 273 times into the 65536 pixels and leave 16, which is still a whole
        // block for the widest form.
        const int64_t at = form_difference(form.rows, 10, opacity, pair_dst, pair_src, 240);
        ASSERT_EQ(at, -1) << form.name << " opacity " << opacity << " source mask " << ms;
      }
    }
  }
}

}  // namespace
