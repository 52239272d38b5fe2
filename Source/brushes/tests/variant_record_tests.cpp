#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "brush_files_fixture.h"
#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/variant_record.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::sample_record;

TEST(VariantRecord, AValueInitialisedRecordIsUnsetUntilRead) {
  BrushVariantRecord r{};
  EXPECT_TRUE(is_unset(r));
  r.radius = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(is_unset(r));
  r.radius = 0.5f;
  EXPECT_FALSE(is_unset(r));
}

class VariantDefinitionRead : public BrushFilesTest {};

TEST_F(VariantDefinitionRead, ReadingARadiusFillsTheRecord) {
  BrushVariantRecord r{};
  ASSERT_TRUE(read(r, written(sample_record())));
  EXPECT_FALSE(is_unset(r));
}

TEST(VariantRecord, CopiesAreWhole) {
  BrushVariantRecord a = sample_record();
  a.private_data[43] = 7;
  int marker = 0;
  a.xml_parser = &marker;
  const BrushVariantRecord b = a;
  EXPECT_EQ(std::memcmp(&a.private_data, &b.private_data, sizeof a.private_data), 0);
  EXPECT_EQ(b.xml_parser, &marker);
  EXPECT_EQ(differs_from(a, b), 0);
}

TEST(VariantRecord, DiffersInEverySettingButNotInHowItWasStored) {
  const BrushVariantRecord base = sample_record();
  constexpr std::string_view kNotCompared[] = {"version-number", "reserved-word", "pf-identifier", "pf-res-type",
                                               "pf-private-data", "identifier",  "res-type",      "private-data"};
  for (const BrushParameter& p : brush_parameters()) {
    BrushVariantRecord other = base;
    bool compared = true;
    for (std::string_view name : kNotCompared) compared = compared && p.name != name;
    if (p.kind == BrushParameterKind::kText || p.kind == BrushParameterKind::kBytes) {
      field_bytes(other, p)[1] ^= 0x20;  // a letter's case, a data byte
    } else if (p.kind == BrushParameterKind::kFloat || p.kind == BrushParameterKind::kAngle) {
      set_field_number(other, p, field_number(base, p) + 0.0001);
    } else {
      set_field_number(other, p, field_number(base, p) + 1);
    }
    EXPECT_EQ(differs_from(other, base), compared ? 1 : 0) << p.name;
  }
}

TEST(VariantRecord, RealsWithinTheToleranceAreEqual) {
  const BrushVariantRecord a = sample_record();
  BrushVariantRecord b = a;
  b.opacity += 0.000005f;
  b.delta_angle -= 0.000009f;
  EXPECT_EQ(differs_from(a, b), 0);
  b.radius += 0.0001f;
  EXPECT_EQ(differs_from(a, b), 1);
  b = a;
  b.grain = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(differs_from(a, b), 1);
  b = a;
  b.variant_name[1] = static_cast<uint8_t>(std::tolower(b.variant_name[1]));
  EXPECT_EQ(differs_from(a, b), 1);
}

TEST(VariantRecord, GrainFollowsTheDabTypeAndMethod) {
  struct Case {
    int32_t dab_type;
    int16_t source;
    int16_t method;
    bool grain;
  };
  const Case cases[] = {
      {0, 0, 4, true},   {0, 0, 2, false},  {13, 5, 34, true}, {13, 3, 34, false}, {26, 0, 1, true},
      {25, 0, 4, false}, {24, 0, 12, false}, {5, 0, 4, false}, {0, 0, 100, true},  {4, 0, 36, false},
      {3, 0, 38, true},  {2, 0, 28, false}, {1, 0, 21, true},  {14, 0, 4, false},
  };
  for (const Case& c : cases) {
    BrushVariantRecord r = sample_record();
    r.dab_type = c.dab_type;
    r.brush_source = c.source;
    r.pen_type = c.method;
    EXPECT_EQ(uses_grain(r), c.grain) << c.dab_type << " " << c.source << " " << c.method;
  }
}

TEST(VariantRecord, PluginBlocksStayOnlyWhereTheBrushCarriesThem) {
  struct Case {
    int32_t dab_type;
    uint32_t flags;
    bool brush_kept;
    bool floater_kept;
  };
  const Case cases[] = {
      {3, 0x100, true, false}, {5, 0x100, false, false}, {3, 0, false, false}, {0, 0x300, true, true}, {4, 0x200, false, true},
  };
  for (const Case& c : cases) {
    BrushVariantRecord r = sample_record();
    r.dab_type = c.dab_type;
    r.pen_control_flags = c.flags;
    std::memset(r.identifier, 3, sizeof r.identifier);
    std::memset(r.private_data, 4, sizeof r.private_data);
    std::memset(r.pf_identifier, 5, sizeof r.pf_identifier);
    std::memset(r.pf_private_data, 6, sizeof r.pf_private_data);
    r.res_type = r.pf_res_type = 0x41424344;
    clear_brush_plugin_data(r);
    clear_floater_plugin_data(r);
    EXPECT_EQ(r.identifier[31] == 3 && r.private_data[43] == 4 && r.res_type != 0, c.brush_kept);
    EXPECT_EQ(r.pf_identifier[31] == 5 && r.pf_private_data[43] == 6 && r.pf_res_type != 0, c.floater_kept);
    if (!c.brush_kept) {
      EXPECT_EQ(r.identifier[31] | r.private_data[43] | r.res_type, 0u);
    }
  }
}

}  // namespace
