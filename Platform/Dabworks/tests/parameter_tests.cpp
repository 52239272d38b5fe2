// The brush parameter table and the sanitising of records that nothing upstream checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "brush_parameters.h"
#include "color_converter.h"

namespace {

// Checks the brush parameter table against the record it describes, then the sanitising that
// relies on it, then the colour lookup tables. The sanitising cases each name a field, write a bad
// value at the offset the table gives, and compare the repaired value with the expected one. The
// colour test stands apart and fills its static tables first.
TEST(BrushParameters, TheTableCoversTheRecordInOrderOnce) {
  std::set<std::string_view> names;
  uint16_t previous = 0;
  // A flag marks the first entry because offset 0 is a valid place for it, so the strict
  // comparison with the initial previous of 0 would fail there.
  bool first = true;
  for (const BrushParameter& p : brush_parameters()) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name;
    if (!first) {
      EXPECT_GT(p.offset, previous) << p.name;
    }
    previous = p.offset;
    first = false;
    if (p.kind != BrushParameterKind::kText && p.kind != BrushParameterKind::kBytes) {
      EXPECT_LE(p.min, p.fallback) << p.name;
      EXPECT_LE(p.fallback, p.max) << p.name;
    }
  }
  EXPECT_EQ(names.size(), 160u);   // every field but the parser slot
  EXPECT_EQ(find_brush_parameter("radius")->offset, offsetof(BrushVariantRecord, radius));
  EXPECT_EQ(find_brush_parameter("dm-height_min")->offset, offsetof(BrushVariantRecord, dm_height_min));
  EXPECT_EQ(find_brush_parameter("no-such-field"), nullptr);
}

struct BadValue {
  const char* name;
  double value;
  double expected;
};

class Sanitising : public ::testing::TestWithParam<BadValue> {};

// Writes v at the field's own width, bypassing any range check. An integer field needs a v its
// type can hold, as converting any other double is undefined; NaN and infinities suit only the
// float kinds.
void set_field(BrushVariantRecord& r, const BrushParameter& p, double v) {
  auto* at = reinterpret_cast<uint8_t*>(&r) + p.offset;
  switch (p.kind) {
    case BrushParameterKind::kFloat:
    case BrushParameterKind::kAngle: { float f = static_cast<float>(v); std::memcpy(at, &f, 4); break; }
    case BrushParameterKind::kInt8: { int8_t i = static_cast<int8_t>(v); std::memcpy(at, &i, 1); break; }
    // Stored as a raw byte, so a flag can be given a value such as 7.
    case BrushParameterKind::kBool:
    case BrushParameterKind::kUInt8: { uint8_t i = static_cast<uint8_t>(v); std::memcpy(at, &i, 1); break; }
    case BrushParameterKind::kInt16: { int16_t i = static_cast<int16_t>(v); std::memcpy(at, &i, 2); break; }
    case BrushParameterKind::kUInt16: { uint16_t i = static_cast<uint16_t>(v); std::memcpy(at, &i, 2); break; }
    case BrushParameterKind::kInt32: { int32_t i = static_cast<int32_t>(v); std::memcpy(at, &i, 4); break; }
    default: break;
  }
}

TEST_P(Sanitising, BringsTheFieldIntoRange) {
  const BadValue& c = GetParam();
  const BrushParameter* p = find_brush_parameter(c.name);
  ASSERT_NE(p, nullptr);
  // Starting from the defaults leaves one field wrong, which the result of 1 below depends on.
  BrushVariantRecord r = default_brush_record();
  set_field(r, *p, c.value);
  EXPECT_EQ(sanitise_brush_record(r), 1);
  EXPECT_NEAR(brush_parameter_value(r, *p), c.expected, 1e-5);
  EXPECT_EQ(sanitise_brush_record(r), 0) << "a sanitised record stays as it is";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN compares false with both limits, so clamping cannot settle it: radius expects 10 for NaN,
// but 2000 for 1e9 and 0.5 for -3. An angle wraps instead, -1 becoming 2π - 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, Sanitising,
    ::testing::Values(BadValue{"advance", 0.0, 0.01}, BadValue{"advance", kNaN, 0.1},
                      BadValue{"min-advance", -kInf, 0.1}, BadValue{"radius", 1e9, 2000.0},
                      BadValue{"radius", kNaN, 10.0}, BadValue{"radius", -3.0, 0.5},
                      BadValue{"opacity", 7.0, 1.0}, BadValue{"thinness", 0.0, 0.01},
                      BadValue{"base-angle", -1.0, 2.0 * M_PI - 1.0},
                      BadValue{"dab-type", 99, 0}, BadValue{"profile", 0, 8},
                      BadValue{"njitter", 0, 1}, BadValue{"njitter", 500, 30},
                      BadValue{"clone-type", 9, 1}, BadValue{"opacity-animator", 0, 1},
                      BadValue{"wet", 7, 1}, BadValue{"post-diffuse", -4, 0}));

TEST(ColourTables, DensityUndoesAbsorptionWithinOneStep) {
  ColorConverter::Initialize();
  EXPECT_EQ(ColorConverter::m_atab[255], 0);
  EXPECT_EQ(ColorConverter::m_atab[0], 1023);
  for (int v = 0; v < 256; ++v)
    EXPECT_NEAR(ColorConverter::m_dtab[ColorConverter::m_atab[v]], v, 1) << v;
  EXPECT_EQ(ColorConverter::m_dtab[ColorConverter::kDensityEntries - 1], 0);
}

}  // namespace
