/*
 * Checks how brush settings turn into the names stored in brush files and back again. The writing
 * tests turn a value into text through its set's name table; the reading tests parse text and
 * compare the result, the value left behind and the message numbers shown. Both directions share
 * the tables, and the last test ties them together by reading back each name a table holds.
 * Reading goes through the file fixture because a bad name raises an alert that has to be answered
 * and recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "brush_files_fixture.h"
#include "brushes/definition/brush_names.h"

namespace {

using brushtest::BrushFilesTest;
using brushtest::ReadInProgress;

std::string text(BrushNameSet set, int32_t value) { return brush_name_text(brush_name_table(set), value); }

// A value with no name follows its own set's rule. Stroke types write "Plugin-" and the value less
// 10, so 12 gives "Plugin-2" and 5 gives "Plugin--5"; methods subtract 100, so 5 gives
// "Plugin--95". Liquid ink falls back to the name of value 0, while dab types, profiles and
// drawing types give empty text. Names come before the rule: stroke type 3 is "ImageHose", not a
// plugin number.
TEST(BrushNameWriting, UnnamedValuesFollowEachTablesRule) {
  struct Case {
    BrushNameSet set;
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {BrushNameSet::kDabType, 0, "Circular"},
      {BrushNameSet::kDabType, 26, "DigitalOilTool"},
      {BrushNameSet::kDabType, 30, ""},
      {BrushNameSet::kStrokeType, 12, "Plugin-2"},
      {BrushNameSet::kStrokeType, 10, "Plugin-0"},
      {BrushNameSet::kStrokeType, 3, "ImageHose"},
      {BrushNameSet::kStrokeType, 5, "Plugin--5"},
      {BrushNameSet::kMethod, 105, "Plugin-5"},
      {BrushNameSet::kMethod, 100, "Plugin-0"},
      {BrushNameSet::kMethod, 5, "Plugin--95"},
      {BrushNameSet::kMethod, 0, "Plugin--100"},
      {BrushNameSet::kMethod, 39, "GrainMarkerOpacity"},
      {BrushNameSet::kLiquidInkType, 0, "InkPlusColor"},
      {BrushNameSet::kLiquidInkType, 10, "InkPlusColor"},
      {BrushNameSet::kExpressionSource, 0, "None"},
      {BrushNameSet::kExpressionSource, 7, "Bearing"},
      {BrushNameSet::kProfile, 0, ""},
      {BrushNameSet::kZDrawingType, 6, ""},
      {BrushNameSet::kCloneType, 8, "PerspectiveClone4"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.set, c.value), c.text) << c.value;
}

// Bits without a name are dropped silently, so 0x100000 alone gives empty text. The order is the
// table's, not that of rising bits: SaveColors is 0x2 but comes third for 0x303.
TEST(BrushNameWriting, FlagSetsListNamedBitsInTableOrder) {
  EXPECT_EQ(text(BrushNameSet::kBehaviorFlags, 0x1 | 0x40 | 0x200000), "Grain|MultiColorBrush|TwoDimensionalWell");
  EXPECT_EQ(text(BrushNameSet::kBehaviorFlags, 0x100000), "");
  EXPECT_EQ(text(BrushNameSet::kBehaviorFlags, 0x1000001), "Grain");  // only the low 24 bits
  EXPECT_EQ(text(BrushNameSet::kPenControlFlags, 0x303), "PluginFloater|PluginBrush|SaveColors|CurrentVariant");
  EXPECT_EQ(text(BrushNameSet::kBrushControlFlags2, 0xFF), "");
  EXPECT_EQ(text(BrushNameSet::kBrushControlFlags2, 0x200), "AitbrushFlow");
  EXPECT_EQ(text(BrushNameSet::kZDrawingMask, 0x3), "DrawDepth|DrawColor");
  EXPECT_EQ(text(BrushNameSet::kDabFlags, 0), "");
  // With all bits set the text holds each name of the set and the bars between them, so its length
  // changes as soon as a name is added, lost or respelled.
  EXPECT_EQ(text(BrushNameSet::kBrushControlFlags, -1).size(), 401u);
}

// These writers fill a caller's buffer, which must hold kBrushNameTextBytes. The full control flag
// text of 401 characters and its terminator is the longest one tried here. Clone types and
// expression sources are masked first: 0x103 is looked up as 3 and 0x104 as 4.
TEST(BrushNameWriting, NamedWritersFillTheBuffer) {
  char buffer[kBrushNameTextBytes];
  EXPECT_STREQ(method_name(22, buffer), "GrainWetSubtractive");
  EXPECT_STREQ(clone_type_name(0x103, buffer), "ScaleClone2");  // the low 8 bits
  EXPECT_STREQ(expression_source_name(0x104, buffer), "Pressure");
  EXPECT_STREQ(behavior_flags_text(0x21, buffer), "Grain|FullEdge");
  EXPECT_STREQ(brush_control_flags_text(0xFFFFFFFFu, buffer),
               text(BrushNameSet::kBrushControlFlags, -1).c_str());
}

class BrushNameReading : public BrushFilesTest {
 protected:
  // The value read and the messages shown on the way.
  struct Read {
    bool ok;
    int32_t value;
    std::vector<int> messages;
  };
  // Old alerts are forgotten first, so the messages returned belong to this one parse. The value
  // starts at -7, which no case expects, so a parser that left it unwritten would fail the
  // comparison.
  Read parse(BrushNameSet set, const char* name) {
    forget_alerts();
    answer_alerts();
    BrushVariantRecord record{};
    ReadInProgress reading(record);
    int32_t value = -7;
    const bool ok = parse_brush_name(record, brush_name_table(set), name, &value);
    return {ok, value, messages()};
  }
};

// A refused name normally leaves the count of the set's values, such as 27 for dab types 0 to 26,
// though an empty dab type is accepted as 24. Plugin numbers differ: "Plugin-2" is stroke type 2 +
// 10 = 12, and a missing number counts as 0, giving 10. When the number is refused, what was read
// stays without the offset, so "Plugin-101" leaves 101 and "Plugin-1x" leaves 1. Methods accept a
// minus sign, so "Plugin--95" is -95 + 100 = 5.
TEST_F(BrushNameReading, EnumerationsReadTheirNamesAndLeaveOneBeyondTheLastOtherwise) {
  struct Case {
    BrushNameSet set;
    const char* name;
    bool ok;
    int32_t value;
    int message;  // 0: none
  };
  const Case cases[] = {
      {BrushNameSet::kDabType, "Circular", true, 0, 0},
      {BrushNameSet::kDabType, "circular", false, 27, 17},
      {BrushNameSet::kDabType, "", true, 24, 0},
      {BrushNameSet::kBrushSource, "PatternOpacity", true, 5, 0},
      {BrushNameSet::kBrushSource, "Texture", false, 6, 20},
      {BrushNameSet::kStrokeType, "Plugin-2", true, 12, 0},
      {BrushNameSet::kStrokeType, "Plugin-", true, 10, 0},
      {BrushNameSet::kStrokeType, "Plugin-100", true, 110, 0},
      {BrushNameSet::kStrokeType, "Plugin-101", false, 101, 22},
      {BrushNameSet::kStrokeType, "Plugin-x", false, 0, 21},
      {BrushNameSet::kStrokeType, "Plugin--1", false, 0, 21},
      {BrushNameSet::kStrokeType, "Plugin-1x", false, 1, 21},
      {BrushNameSet::kStrokeType, "Multiple", false, 4, 23},
      {BrushNameSet::kMethod, "Plugin-0", true, 100, 0},
      {BrushNameSet::kMethod, "Plugin--95", true, 5, 0},
      {BrushNameSet::kMethod, "Plugin--100", false, 0, 24},
      {BrushNameSet::kMethod, "Plugin-200", false, 200, 25},
      {BrushNameSet::kMethod, "Buildup", false, 40, 26},
      {BrushNameSet::kLiquidInkType, "Resist", true, 7, 0},
      {BrushNameSet::kLiquidInkType, "", false, 10, 27},
      {BrushNameSet::kProfile, "Wedge", true, 13, 0},
      {BrushNameSet::kProfile, "", false, 14, 32},
      {BrushNameSet::kZDrawingType, "PenWeaving", true, 5, 0},
      {BrushNameSet::kZDrawingType, "Pencil", false, 6, 33},
      {BrushNameSet::kColorVariability, "ColorSet", true, 3, 0},
      {BrushNameSet::kColorVariability, "HSL", false, 4, 36},
      {BrushNameSet::kCloneType, "NoOffsetClone0", true, 0, 0},
      {BrushNameSet::kCloneType, "Clone", false, 9, 38},
      {BrushNameSet::kExpressionSource, "Sequential", true, 11, 0},
      {BrushNameSet::kExpressionSource, "Speed", false, 12, 37},
  };
  for (const Case& c : cases) {
    const Read r = parse(c.set, c.name);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    EXPECT_EQ(r.value, c.value) << c.name;
    EXPECT_EQ(r.messages, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.name;
  }
}

// Two kinds of problem are told apart. An unknown name is reported and skipped, and reading goes
// on with success: "Grain|Sparkle|FullEdge" gives 0x1 | 0x20 = 0x21. A wrong separator or an empty
// entry before another name stops the reading with failure, keeping the bits found so far. One bar
// at the very end is allowed.
TEST_F(BrushNameReading, FlagListsKeepWhatTheyReadBeforeAProblem) {
  struct Case {
    BrushNameSet set;
    const char* text;
    bool ok;
    int32_t value;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {BrushNameSet::kBehaviorFlags, "", true, 0, {}},
      {BrushNameSet::kBehaviorFlags, "Grain|", true, 0x1, {}},
      {BrushNameSet::kBehaviorFlags, "Grain||FullEdge", false, 0x1, {29}},
      {BrushNameSet::kBehaviorFlags, "Grain FullEdge", false, 0x1, {29}},
      {BrushNameSet::kBehaviorFlags, "|Grain", false, 0, {29}},
      {BrushNameSet::kBehaviorFlags, "Grain|Sparkle|FullEdge", true, 0x21, {28}},
      {BrushNameSet::kBehaviorFlags, "Grain|MultiColorBrush|TwoDimensionalWell", true, 0x200041, {}},
      {BrushNameSet::kBrushControlFlags2, "AitbrushFlow", true, 0x200, {}},
      {BrushNameSet::kBrushControlFlags2, "AirbrushFlow", true, 0, {47}},
      {BrushNameSet::kBrushControlFlags2, "4PointCloning|Size", true, static_cast<int32_t>(0x81000000u), {}},
      {BrushNameSet::kDabFlags, "NewFormat,PenPicture", false, 0x2, {19}},
      {BrushNameSet::kPenControlFlags, "Unknown", true, 0, {30}},
      {BrushNameSet::kPenControlFlags, "SaveColors|", true, 0x2, {}},
      {BrushNameSet::kZDrawingMask, "Invert|Sub", true, 0x4, {34}},
      {BrushNameSet::kZDrawingMask, "Invert;", false, 0x4, {35}},
      {BrushNameSet::kCloneFlags, "Clone4PtTiling|Mirror", true, 0x4, {39}},
      {BrushNameSet::kCloneFlags, "Clone4PtTiling!", false, 0x4, {40}},
      {BrushNameSet::kBrushControlFlags, "SpacingSize|x", true, static_cast<int32_t>(0x80000000u), {45}},
      {BrushNameSet::kBrushControlFlags, "Bleed.", false, 0x2000, {46}},
      {BrushNameSet::kBrushControlFlags2, "Size Size", false, static_cast<int32_t>(0x80000000u), {48}},
  };
  for (const Case& c : cases) {
    const Read r = parse(c.set, c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.messages, c.messages) << c.text;
  }
}

// The name has 75 characters, 12 more than are compared. It must count as one unknown name:
// neither taken for "Grain" by its beginning, nor split so that its tail raises a second message.
TEST_F(BrushNameReading, LongNamesAreComparedByTheirFirst63Characters) {
  const std::string long_name = "Grain" + std::string(70, 'x');
  const Read r = parse(BrushNameSet::kBehaviorFlags, long_name.c_str());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.messages, std::vector<int>{28});
}

// The loop needs the sets numbered without gaps from 0 and kBrushControlFlags2 to be the last; a
// set numbered after it would go untested. Only named values are tried, because a plugin text need
// not read back: method 0 is written as "Plugin--100", which reading refuses.
TEST_F(BrushNameReading, EveryNamedValueReadsBackToItself) {
  for (int s = 0; s <= static_cast<int>(BrushNameSet::kBrushControlFlags2); ++s) {
    const BrushNameTable& table = brush_name_table(static_cast<BrushNameSet>(s));
    for (const BrushName& n : table.names) {
      const Read r = parse(static_cast<BrushNameSet>(s), n.name);
      EXPECT_TRUE(r.ok) << n.name;
      // Compared unsigned, since a flag such as 0x80000000 comes back as a negative int32_t.
      EXPECT_EQ(static_cast<uint32_t>(r.value), n.value) << n.name;
    }
  }
}

}  // namespace
