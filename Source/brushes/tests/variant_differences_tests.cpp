/*
 * Compares a brush record with a reference and checks which settings are reported, in what form
 * and in what order. The helper differences() passes three writer callbacks to record_differences,
 * and they append to one vector, so a test can compare the whole sequence. Most tests copy
 * sample_record(), change some fields and expect the matching settings; the plugin tests also
 * depend on the global current plugin and plugin list, which must be set up first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "brush_files_fixture.h"
#include "brushes/definition/variant_differences.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "plugins/plugin_host.h"

namespace {

using brushtest::sample_record;

// What the writers were handed: 's' a 16-bit setting, 'f' a 16.16 one, 't' a text record.
struct Setting {
  // Kept so that the same control and number sent through a different writer count as a mismatch.
  char kind;
  int16_t control;
  int32_t value;
  bool operator==(const Setting&) const = default;
};

// Lets a failed comparison print settings readably, such as "f 31=32768".
std::ostream& operator<<(std::ostream& out, const Setting& s) {
  return out << s.kind << ' ' << s.control << '=' << s.value;
}

std::vector<Setting> differences(const BrushVariantRecord& in_use, const BrushVariantRecord& reference) {
  std::vector<Setting> out;
  // The vector travels as an untyped pointer because the writers capture nothing; each casts it
  // back before appending.
  record_differences(
      in_use, &out, reference,
      [](void* s, int16_t c, int32_t v) { static_cast<std::vector<Setting>*>(s)->push_back({'s', c, v}); },
      [](void* s, int16_t c, int32_t v) { static_cast<std::vector<Setting>*>(s)->push_back({'f', c, v}); },
      [](void* s, int16_t c, const unsigned char* t) {
        // A text record: its length, then its first character.
        static_cast<std::vector<Setting>*>(s)->push_back({'t', c, t[0] * 256 + (t[0] ? t[1] : 0)});
      });
  return out;
}

TEST(VariantDifferences, EqualRecordsGiveNothing) {
  EXPECT_TRUE(differences(sample_record(), sample_record()).empty());
}

// Fractions arrive as 16.16 numbers: 0.5 * 65536 = 32768 and 0.25 * 65536 = 16384. Changing
// thinness or the minimum radius also sends control 33 with 0 after the values, while spread does
// not. The minimum radius yields two values, 12.5 under control 105 and the fraction itself under
// 106.
TEST(VariantDifferences, DabShapeSettingsAskForARebuild) {
  const BrushVariantRecord reference = sample_record();
  BrushVariantRecord r = reference;
  r.thinness = 0.5f;
  EXPECT_EQ(differences(r, reference), (std::vector<Setting>{{'f', 31, 32768}, {'s', 33, 0}}));
  r = reference;
  r.spread = 0.25f;
  EXPECT_EQ(differences(r, reference), (std::vector<Setting>{{'f', 95, 16384}}));
  r = reference;
  r.min_radius_fraction = 0.5f;
  EXPECT_EQ(differences(r, reference),
            (std::vector<Setting>{{'f', 105, 12 * 65536 + 32768}, {'f', 106, 32768}, {'s', 33, 0}}));
}

TEST(VariantDifferences, EachValueInItsForm) {
  const BrushVariantRecord reference = sample_record();
  BrushVariantRecord r = reference;
  r.pen_type = 12;
  r.njitter = 3;
  r.opacity = -1.0f;
  r.clone_flags = 0x4 | 0x2;  // 0x1 cleared, 0x2 set, 0x4 kept
  r.behavior_flags ^= 0x1;    // Grain: not reported
  r.behavior_flags |= 0x8;    // SizeInvert
  r.z_drawing_mask = 0x3;
  r.post_diffuse = -2;
  // The order is part of the check and is not the order of the assignments above. Flags come one
  // bit per control as 0 or 1, whereas the z mask goes out whole as 3. The njitter of 3 becomes 3
  // * 65536 = 196608; opacity -1 is expected as -65535, but post_diffuse -2 as exactly -131072.
  EXPECT_EQ(differences(r, reference), (std::vector<Setting>{
                                           {'s', 3, 12},
                                           {'s', 79, 0},
                                           {'s', 80, 1},
                                           {'f', 11, 196608},
                                           {'f', 2, -65535},
                                           {'f', 49, -131072},
                                           {'s', 119, 3},
                                           {'s', 85, 1},
                                       }));
}

TEST(VariantDifferences, PluginMethodWithoutItsPluginBecomesOpacity) {
  current_brush_plugin = nullptr;
  BrushVariantRecord reference = sample_record();
  reference.pen_type = 2;
  BrushVariantRecord r = reference;
  r.pen_type = 105;
  // The value sent equals the reference's own method, yet it is still reported: the records are
  // compared with 105 in place, before 2 is substituted.
  EXPECT_EQ(differences(r, reference), (std::vector<Setting>{{'s', 3, 2}}));
}

TEST(VariantDifferences, APluginMethodIsRecordedByItsPluginsName) {
  PluginEntry glow;
  glow.kind = kPluginItemBrush;
  glow.flags = kBrushPluginServesMethod;
  glow.brush_number = 105;
  // The identifier is a Pascal string: the length first, then four characters without a
  // terminator.
  glow.identifier[0] = 4;
  std::memcpy(glow.identifier + 1, "Glow", 4);
  PluginItemList& brushes = brush_plugin_list();
  const PluginItemList saved = brushes;
  // The list now points at a local object, so it must be restored before the test returns. The
  // checks are EXPECTs, which let the restoring lines run even after a failure.
  brushes.first = brushes.last = &glow;
  const BrushVariantRecord saved_brush = current_brush_variant;
  current_brush_variant = sample_record();
  current_brush_variant.pen_type = 105;  // the callers compare the current brush
  BrushVariantRecord reference = sample_record();
  reference.pen_type = 2;
  // The method number is replaced by a text record; length 4 and 'G' (71) pack to 4 * 256 + 71 =
  // 1095.
  EXPECT_EQ(differences(current_brush_variant, reference), (std::vector<Setting>{{'t', 287, 4 * 256 + 'G'}}));
  EXPECT_EQ(current_brush_plugin, &glow);  // made current on the way
  current_brush_variant = saved_brush;
  select_brush_plugin();
  brushes = saved;
}

TEST(VariantDifferences, RankOneTakesAnUnnamedReferenceAsNone) {
  BrushVariantRecord reference = sample_record();
  reference.rank1_animator = 0;
  reference.rank2_animator = 0;
  BrushVariantRecord r = reference;
  r.rank1_animator = 1;
  r.rank2_animator = 1;
  // Both animators went from 0 to 1, but just one setting comes out.
  EXPECT_EQ(differences(r, reference), (std::vector<Setting>{{'s', 53, 1}}));
}

TEST(VariantDifferences, WhatIsNeverReported) {
  const BrushVariantRecord reference = sample_record();
  BrushVariantRecord r = reference;
  r.version_number = 3;
  r.variant_name[1] = 'X';
  r.dab_flags = 0;
  r.liquid_ink_type = 9;
  r.radius_log = 9;
  r.wet = 0;
  r.foreground_color = 0;
  r.brush_control_flags = 0;
  r.volume_animator = 2;
  r.velocity_bias = 0;
  r.diffuse_direction = 0;
  // Flipping the bits makes them differ from the sample whatever it holds.
  r.behavior_flags ^= 0x2 | 0x100000;
  EXPECT_TRUE(differences(r, reference).empty());
}

TEST(VariantDifferences, ANaNAlwaysDiffersAndHugeValuesStayInThirtyTwoBits) {
  const BrushVariantRecord reference = sample_record();
  BrushVariantRecord r = reference;
  // Ordered comparisons with a NaN are false, so a test for a difference above some tolerance
  // would miss it. It is sent as the largest 32-bit value.
  r.boost = std::numeric_limits<float>::quiet_NaN();
  r.flow = 1e12f;
  const std::vector<Setting> d = differences(r, reference);
  // Stops here on a wrong count, as the lines below index both elements.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], (Setting{'f', 97, std::numeric_limits<int32_t>::max()}));
  EXPECT_EQ(d[1].control, 175);
}

}  // namespace
