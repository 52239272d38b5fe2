// The brush parameter table and its typed values: the per-type arithmetic, the switch rows kept
// as single bits, and the walks that make new variants from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "RarozOda/parameters/BrushParameterTable.h"
#include "RarozOda/parameters/variant_generation.h"
#include "brush_parameters.h"
#include "shapes/CRandom.h"

namespace {

// A null pointer or a value of another type makes the cast give null. That is reported as a
// failure, and a zero is returned so that the test can go on without dereferencing it.
template <typename T>
T value_of(const EnumeratorValue* v) {
  const auto* typed = dynamic_cast<const EnumeratorCValue<T>*>(v);
  EXPECT_NE(typed, nullptr);
  return typed ? typed->value : T{};
}

// GetValue hands out a new object, so the unique_ptr takes it at once and frees it after the value
// has been copied out.
template <typename T>
T read(BrushParameterTable& table, int32_t row) {
  EnumeratorValue* raw = nullptr;
  table.GetValue(row, &raw);
  std::unique_ptr<EnumeratorValue> v(raw);
  return value_of<T>(v.get());
}

// Positions in the parameter table; they have to follow any reordering of its rows. kDeformableRow
// lies past the 59 walked rows and is reached by index only.
constexpr int32_t kOpacityRow = 0, kProfileRow = 2, kMinAngleRow = 9, kSubtractRow = 14, kInvertRow = 15,
                  kJitterCountRow = 26, kPressureRadiusRow = 27, kFullEdgeRow = 28, kColourTypeRow = 52,
                  kDeformableRow = 60;

// The common starting record. Opacity sits well inside its range, so the walks can move it both
// ways.
BrushVariantRecord circular_brush() {
  BrushVariantRecord r = default_brush_record();
  r.dab_type = 0;
  r.stroke_type = 2;  // rake: the bristle rows apply
  r.opacity = 0.5f;
  return r;
}

}  // namespace

TEST(EnumeratorValues, EachTypeAddsSubtractsScalesAndComparesInItsOwnWidth) {
  EnumeratorCValue<unsigned char> byte(0);
  byte.Subtract(EnumeratorCValue<unsigned char>(1));
  EXPECT_EQ(byte.value, 255);
  byte.Scale(0.5f);
  EXPECT_EQ(byte.value, 128);  // 127.5 + 0.5 truncated
  // 128 + 200 = 328, and 328 - 256 = 72.
  byte.Add(EnumeratorCValue<unsigned char>(200));
  EXPECT_EQ(byte.value, 72);  // wraps at 8 bits

  EnumeratorCValue<short int> word(32767);
  word.Add(EnumeratorCValue<short int>(1));
  EXPECT_EQ(word.value, -32768);
  EXPECT_TRUE(word.IsLess(EnumeratorCValue<short int>(0)));

  EnumeratorCValue<long int> up(3), down(-3);
  up.Scale(0.5f);
  // -1.5 + 0.5 = -1.0, so a negative half rounds up towards zero and not away from it.
  down.Scale(0.5f);
  EXPECT_EQ(up.value, 2);
  EXPECT_EQ(down.value, -1);

  EnumeratorCValue<bool> on(true);
  on.Subtract(EnumeratorCValue<bool>(true));
  EXPECT_FALSE(on.value);  // exclusive or
  on.Add(EnumeratorCValue<bool>(true));
  EXPECT_TRUE(on.value);  // or
  // 0.49 + 0.5 stays below 1 and truncates to 0; a factor of 0.5 would still give true.
  on.Scale(0.49f);
  EXPECT_FALSE(on.value);

  EnumeratorCValue<float> real(1.5f);
  real.Scale(2.0f);
  EXPECT_FLOAT_EQ(real.value, 3.0f);
  EXPECT_TRUE(real.IsLess(EnumeratorCValue<float>(3.5f)));
  EXPECT_FALSE(real.IsLess(EnumeratorCValue<float>(3.0f)));

  std::unique_ptr<EnumeratorValue> copy(real.Clone());
  EXPECT_FLOAT_EQ(value_of<float>(copy.get()), 3.0f);
}

TEST(BrushParameterTables, CountRangesDiscretenessAndTheRowsBeyondTheWalk) {
  BrushVariantRecord record = circular_brush();
  BrushParameterTable table;
  table.Attach(record);
  EXPECT_EQ(table.GetCount(), 59);
  EnumeratorValue *lo = nullptr, *hi = nullptr;
  table.GetRange(kMinAngleRow, &lo, &hi);
  // Both values belong to the caller; the owners take them before the checks, while lo and hi stay
  // usable as plain pointers.
  std::unique_ptr<EnumeratorValue> lo_owner(lo), hi_owner(hi);
  EXPECT_EQ(value_of<float>(lo), 0.17452778f);
  EXPECT_EQ(value_of<float>(hi), 6.283f);
  EXPECT_TRUE(table.IsDiscrete(kProfileRow));
  EXPECT_TRUE(table.IsDiscrete(kColourTypeRow));
  EXPECT_FALSE(table.IsDiscrete(kOpacityRow));
  // Rows past the walked count still answer; past the table nothing is filled.
  record.dab_type = 5;
  EXPECT_TRUE(table.IsApplicable(kDeformableRow));
  EnumeratorValue* none = nullptr;
  // 68 is the first index after the last row and -1 the one before the first. Both calls have to
  // leave the output untouched, so none keeps its initial null.
  table.GetValue(68, &none);
  table.GetValue(-1, &none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(table.IsApplicable(68), 0);
}

TEST(BrushParameterTables, WritesStoreUncheckedValuesOfTheRowsTypeOnly) {
  BrushVariantRecord record = circular_brush();
  BrushParameterTable table;
  table.Attach(record);
  table.SetValue(kOpacityRow, EnumeratorCValue<float>(7.5f));
  EXPECT_EQ(record.opacity, 7.5f);  // the range is for the walks
  // The long value 1 would lie within opacity's range, so it is the type that causes the refusal,
  // not the number.
  table.SetValue(kOpacityRow, EnumeratorCValue<long int>(1));
  EXPECT_EQ(record.opacity, 7.5f);  // another type writes nothing
  table.SetValue(kJitterCountRow, EnumeratorCValue<short int>(12));
  EXPECT_EQ(record.njitter, 12);
  // Reading back checks the row's declared type too, because read fails on any other type.
  EXPECT_EQ(read<short int>(table, kJitterCountRow), 12);
  table.SetValue(kPressureRadiusRow, EnumeratorCValue<unsigned char>(1));
  EXPECT_EQ(read<unsigned char>(table, kPressureRadiusRow), 1);
}

TEST(BrushParameterTables, SwitchRowsChangeOnlyTheirOwnBit) {
  BrushVariantRecord record = circular_brush();
  BrushParameterTable table;
  table.Attach(record);
  // Full edge is bit 0x20. The two other bits are there to be preserved: clearing the row has to
  // leave exactly 0x400001, and row 60 still reads true from what remains.
  record.behavior_flags = 0x20 | 0x1 | 0x400000;
  table.SetValue(kFullEdgeRow, EnumeratorCValue<bool>(false));
  EXPECT_EQ(record.behavior_flags, 0x1u | 0x400000u);
  EXPECT_FALSE(read<bool>(table, kFullEdgeRow));
  EXPECT_TRUE(read<bool>(table, kDeformableRow));

  record.z_drawing_mask = 2 | 4 | 8;  // depth, invert, subtract
  // 14 without 8 leaves 6, so the depth and invert bits survive.
  table.SetValue(kSubtractRow, EnumeratorCValue<bool>(false));
  EXPECT_EQ(record.z_drawing_mask, 2 | 4);
  EXPECT_TRUE(read<bool>(table, kInvertRow));
  // The depth rows apply only while the depth bit is set.
  EXPECT_TRUE(table.IsApplicable(kSubtractRow));
  // Applicability is asked of the record again at each call, so this direct write, made without
  // the table, takes effect at once.
  record.z_drawing_mask = 4;
  EXPECT_FALSE(table.IsApplicable(kSubtractRow));
}

TEST(RandomGenerators, FollowTheMinimalStandardSequence) {
  CRandom random;
  random.Seed(1);
  // The generator multiplies by 16807 modulo 2^31 - 1, so a seed of 1 returns the multiplier
  // itself.
  EXPECT_EQ(random.Next(), 16807);
  random.Seed(-5);
  EXPECT_EQ(random.state, CRandom::kSeedWhenNoTicks);
  random.Reseed(0);
  // 0x7FFFFFFF is the modulus itself, which the multiplication maps onto itself. The sequence
  // therefore stands still, and the table entries all come out equal.
  EXPECT_EQ(random.state, 0x7FFFFFFF);
  EXPECT_EQ(random.Next(), 0x7FFFFFFF);
  EXPECT_EQ(random.index, 0);
  for (float entry : random.table) EXPECT_EQ(entry, random.table[0]);
  random.Reseed(42);
  for (float entry : random.table) {
    EXPECT_GT(entry, -1.0f / 3.0f - 1e-6f);
    EXPECT_LT(entry, 1.0f / 3.0f + 1e-6f);
  }
}

TEST(VariantRandomizing, SpecsDrawTheirCountThenTheirAmount) {
  CRandom& random = variant_random_source();
  random.Seed(12345);
  // A second generator with the same seed predicts the draws. Its calls have to come in the
  // constructor's order, count before amount, or both predictions would be wrong.
  CRandom expected;
  expected.Seed(12345);
  const BrushVariantRecord source = circular_brush();
  const RandomizeSpec spec(source, 0, 0.0f);
  EXPECT_EQ(spec.count, static_cast<int32_t>(expected.Draw() * 12.0f + 5.0f));
  EXPECT_EQ(spec.amount, expected.Draw() * 0.4f + 0.1f);
  // A draw from 0 up to but excluding 1 gives 5.0 to just under 17, which truncates to 5 to 16.
  EXPECT_GE(spec.count, 5);
  EXPECT_LE(spec.count, 16);
  const RandomizeSpec fixed(source, 3, 0.25f);
  EXPECT_EQ(fixed.count, 3);
  EXPECT_EQ(fixed.amount, 0.25f);
}

TEST(VariantRandomizing, ChangesApplicableRowsWithinTheirWindowsAndInheritsTheRest) {
  const BrushVariantRecord source = circular_brush();
  variant_random_source().Seed(777);
  for (int trial = 0; trial < 40; ++trial) {
    BrushVariantRecord out{};
    // Asking for all 59 walked rows makes the walk run until no rows are left, since the
    // inapplicable ones use up a draw without counting as changed.
    RandomizeVariant(RandomizeSpec(source, 59, 0.25f), out);
    // Opacity 0.5 in 0.05..1.0 moves by at most a quarter of its range.
    EXPECT_GE(out.opacity, 0.2625f - 1e-6f);
    // The range is 0.95 wide and a quarter of it is 0.2375, so the window runs from 0.2625 to
    // 0.7375. The small tolerance absorbs single-precision rounding.
    EXPECT_LT(out.opacity, 0.7375f + 1e-6f);
    // For a whole-number row from 0 to 1, a quarter of the range rounds to 0 and the window would
    // be empty. RandomizeVariant then opens it to the full range, so both values can occur.
    EXPECT_TRUE(out.pressure_radius == 0 || out.pressure_radius == 1);
    // Rows that do not apply to a circular dab stay; so does everything outside the table.
    EXPECT_EQ(out.oil_load, source.oil_load);
    EXPECT_EQ(out.radius, source.radius);
    EXPECT_EQ(out.dab_type, source.dab_type);
  }
  BrushVariantRecord same{};
  // A negative count is not replaced by a draw as 0 is. The function returns right after copying
  // the source, so the bytes have to match.
  RandomizeVariant(RandomizeSpec(source, -1, 0.25f), same);
  EXPECT_EQ(std::memcmp(&same, &source, sizeof same), 0);
}

// The exact count holds because a row is drawn at most once and counts only when its value really
// differs. No later change can undo an earlier one.
TEST(VariantRandomizing, ACountChangesThatManyRows) {
  const BrushVariantRecord source = circular_brush();
  // Attach needs a record it may write, so the constant source is compared through a copy.
  BrushVariantRecord a = source;
  BrushParameterTable before;
  before.Attach(a);
  variant_random_source().Seed(99);
  BrushVariantRecord out{};
  RandomizeVariant(RandomizeSpec(source, 4, 0.3f), out);
  BrushParameterTable after;
  after.Attach(out);
  int changed = 0;
  for (int32_t row = 0; row < after.GetCount(); ++row) {
    EnumeratorValue *x = nullptr, *y = nullptr;
    before.GetValue(row, &x);
    after.GetValue(row, &y);
    std::unique_ptr<EnumeratorValue> ox(x), oy(y);
    if (x->IsLess(*y) || y->IsLess(*x)) ++changed;
  }
  EXPECT_EQ(changed, 4);
}

TEST(VariantInterpolating, BlendsContinuousRowsAndChoosesDiscreteOnes) {
  BrushVariantRecord a = circular_brush(), b = circular_brush();
  a.njitter = 10;
  b.njitter = 20;
  a.opacity = 0.2f;
  b.opacity = 0.6f;
  a.profile = 1;
  b.profile = 4;
  a.radius = 3.0f;
  b.radius = 9.0f;
  BrushVariantRecord d{};
  InterpolateVariants(VariantPair(a, b), 0.5f, d);
  // 10 + (20 - 10) * 0.5 = 15.
  EXPECT_EQ(d.njitter, 15);
  EXPECT_FLOAT_EQ(d.opacity, 0.4f);
  EXPECT_EQ(d.profile, 4);     // discrete: the second from the middle on
  EXPECT_EQ(d.radius, 3.0f);   // not a row: the first variant's
  // d can be reused, because each call begins by copying the first variant over it.
  InterpolateVariants(VariantPair(a, b), 0.25f, d);
  EXPECT_EQ(d.profile, 1);
  InterpolateVariants(VariantPair(a, b), 1.0f, d);
  EXPECT_FLOAT_EQ(d.opacity, 0.6f);
  // Blending a record with itself finds no difference to write, so the first pass ends the walk
  // and the copy stays identical byte for byte.
  InterpolateVariants(VariantPair(a, a), 0.7f, d);
  EXPECT_EQ(std::memcmp(&d, &a, sizeof d), 0);
}

TEST(VariantInterpolating, RowsThatBecomeApplicableAreBlendedOnALaterPass) {
  BrushVariantRecord a, b, d{};
  // The colour type decides the jitter rows: blending it to RGB first makes them apply.
  a = circular_brush();
  b = circular_brush();
  // The destination starts with the first variant's type 2, under which the jitter rows do not
  // apply. At 0.5 the discrete colour row takes the second variant's 1. A jitter row that was
  // passed over before that write gets its turn on the next pass.
  a.color_variability_type = 2;
  b.color_variability_type = 1;
  a.h_jitter = 0.0f;
  b.h_jitter = 0.4f;
  InterpolateVariants(VariantPair(a, b), 0.5f, d);
  EXPECT_EQ(d.color_variability_type, 1);
  // Halfway from 0.0 to 0.4; without the repeated walk the first variant's 0.0 would remain.
  EXPECT_FLOAT_EQ(d.h_jitter, 0.2f);
}
