/*
 * Checks the attribute table of brush definitions against the list of brush parameters. The first
 * test goes both ways, from the rows to their parameters and from the parameters back to their
 * rows, then looks up each code in turn. The second walks the rows in table order and checks their
 * sections, formats and the number that are written.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "brush_parameters.h"
#include "brushes/definition/definition_attributes.h"
#include "brushes/definition/record_fields.h"

namespace {

TEST(DefinitionAttributes, EveryFieldOfTheRecordHasOneAttributeAndEveryCodeOneRow) {
  std::set<std::string> named;
  std::set<int16_t> codes;
  for (const DefinitionAttribute& a : definition_attributes()) {
    EXPECT_TRUE(named.insert(a.name).second) << a.name;
    EXPECT_TRUE(codes.insert(a.code).second) << a.name;
    if (has_record_field(a)) {
      EXPECT_NE(find_brush_parameter(a.name), nullptr) << a.name;
    }
  }
  for (const BrushParameter& p : brush_parameters()) {
    if (p.name == "reserved-word") continue;  // no file carries it
    const DefinitionAttribute* a = definition_attribute_by_name(std::string(p.name).c_str());
    ASSERT_NE(a, nullptr) << p.name;
    // Addresses are compared, so the row must lead to this very entry of brush_parameters(), not
    // to an equal copy.
    EXPECT_EQ(&definition_field(*a), &p);
  }
  for (int16_t code = 0; code < kDefinitionCodeCount; ++code) {
    const DefinitionAttribute* a = definition_attribute_by_code(code);
    ASSERT_NE(a, nullptr) << code;
    EXPECT_EQ(a->code, code);
    // Codes 0 to 39, 41 to 82 and 96 to 112 must be present; the others have defaults.
    const bool required = code <= 39 || (code >= 41 && code <= 82) || (code >= 96 && code <= 112);
    // The hash still needs its row and its code; only its required flag goes unchecked.
    if (code != kBrushHashCode) {
      EXPECT_EQ(a->required, required) << a->name;
    }
  }
  EXPECT_EQ(definition_attribute_by_name("diffuse-direction-accentuation")->code, kStopsElementCode);
}

TEST(DefinitionAttributes, RowsStandInTheirSectionsInWritingOrder) {
  int8_t section = 0;
  size_t written = 0;
  for (const DefinitionAttribute& a : definition_attributes()) {
    // A section may repeat or rise from row to row but not fall: 0, 0, 1 passes, 0, 1, 0 does not.
    EXPECT_GE(a.section, section) << a.name;
    section = a.section;
    written += a.written ? 1 : 0;
    if (a.form == DefinitionForm::kReal || a.form == DefinitionForm::kDegrees) {
      EXPECT_NE(a.format, nullptr) << a.name;
    }
  }
  EXPECT_EQ(written, brush_parameters().size() - 1 /* reserved word */ - 2 /* oil-subtractive, direction */);
}

}  // namespace
