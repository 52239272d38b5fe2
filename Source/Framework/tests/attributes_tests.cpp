/*
 * Feeds attribute maps to Object::ReadAttributes and checks the fields it fills, then tests length
 * conversion and the recognition of data-source references on their own. Many tests read several
 * maps into the same object, so a later expectation often rests on what an earlier read left
 * behind. Changing the order of the reads in such a test changes what it proves.
 */
#include <gtest/gtest.h>

#include "Framework/LayoutLength.h"
#include "Framework/StringTable.h"
#include "object_fixture.h"
#include "program_strings.h"

namespace {

using namespace fwtest;
using namespace Vantyr::Brisal::Framework;

class Attributes : public ScreenFixture {
 protected:
  Object object{nullptr};
  // Takes the map by value because ReadAttributes adds the names it looks up to the map it is
  // given; tests that inspect the map afterwards call the object directly.
  void read(AttributeMap map) { object.ReadAttributes(map); }
};

TEST_F(Attributes, AnElementWithoutAttributesGetsTheDefaultsAndTheMapHoldsEveryNameRead) {
  // Values other than the defaults go in first, so the checks show that a missing attribute resets
  // caption, padLeft and enabled but leaves flow alone.
  object.caption = L"old";
  object.padLeft = 4;
  object.enabled = false;
  object.flow = kFlowAuto;
  AttributeMap map;
  object.ReadAttributes(map);
  EXPECT_EQ(object.caption, L"");
  EXPECT_EQ(object.padLeft, 0);
  EXPECT_TRUE(object.enabled);
  EXPECT_FALSE(object.showOnLoad);
  EXPECT_EQ(object.flow, kFlowAuto);
  EXPECT_EQ(object.x, unset);
  EXPECT_EQ(object.textAlignment, 0x11u);
  // Ring attributes are read only for ring flows.
  EXPECT_EQ(map.count("caption"), 1u);
  EXPECT_EQ(map.count("keyboard-focus"), 1u);
  EXPECT_EQ(map.count("start-angle"), 0u);
  // Names the element did not carry were entered by the read itself, with empty values.
  for (const auto& [name, value] : map) EXPECT_TRUE(value.empty()) << name;
}

TEST_F(Attributes, AnchorAndDockAreWordSetsAndFillMustBeTheWholeValue) {
  // The words add to the flags already set: top stays when bottom and right arrive, and "center",
  // which names no flag, changes nothing.
  object.anchor = kAnchorTop;
  read({{"anchor", "bottom-right"}});
  EXPECT_EQ(object.anchor, kAnchorTop | kAnchorBottom | kAnchorRight);
  read({{"anchor", "center"}});
  EXPECT_EQ(object.anchor, kAnchorTop | kAnchorBottom | kAnchorRight);
  // A fresh object for each value keeps one dock result from carrying over into the next.
  Object a(nullptr), b(nullptr), c(nullptr);
  AttributeMap fill{{"dock", "fill"}}, left_fill{{"dock", "left fill"}}, top_left{{"dock", "topleft"}};
  a.ReadAttributes(fill);
  b.ReadAttributes(left_fill);
  c.ReadAttributes(top_left);
  EXPECT_EQ(a.dock, kDockFill);
  EXPECT_EQ(b.dock, kDockLeft);
  EXPECT_EQ(c.dock, kDockTop | kDockLeft);
}

TEST_F(Attributes, FlowTakesExactWordsAndRingsReduceTheirStartAngle) {
  read({{"flow", "Clockwise"}});
  EXPECT_EQ(object.flow, kFlowNone);
  // The remainder keeps its sign: -400 is one full turn back and another 40 degrees, hence -40 and
  // not 320.
  read({{"flow", "clockwise"}, {"start-angle", "-400"}, {"auto-size-children", "false"}});
  EXPECT_EQ(object.ring.startAngle, -40);
  EXPECT_TRUE(object.autoSizeChildren);
  read({{"flow", "clockwise"}, {"start-angle", "400"}});
  EXPECT_EQ(object.ring.startAngle, 40);
  // 40000 is 111 full turns and 40 degrees, so the angle is again 40. Cut to 16 bits first, it
  // would be -25536 and leave -336.
  read({{"flow", "clockwise"}, {"start-angle", "40000"}, {"divisions", "x7"}, {"radius-factor", "0.5"}});
  EXPECT_EQ(object.ring.startAngle, 40);
  EXPECT_EQ(object.ring.divisions, 1);
  EXPECT_DOUBLE_EQ(object.ring.radiusFactor, 0.5);
  Object row(nullptr);
  // A row is no ring, so its start-angle is not read and the field stays 0.
  AttributeMap map{{"flow", "left-to-right"}, {"start-angle", "90"}};
  row.ReadAttributes(map);
  EXPECT_EQ(row.ring.startAngle, 0);
}

TEST_F(Attributes, StyleTakesTheFirstWordOfItsListAndVisibleAndEnabledTheirExactWords) {
  // Normal wins although "small" is written first: the order in which the reader tries its words
  // counts, not their order in the text. An unknown word such as "big" keeps the earlier style.
  read({{"style", "small normal"}});
  EXPECT_EQ(object.style, kStyleNormal);
  read({{"style", "small"}});
  EXPECT_EQ(object.style, kStyleSmall);
  read({{"style", "big"}});
  EXPECT_EQ(object.style, kStyleSmall);
  // Case matters, and the two fail in opposite directions: anything but the exact "true" hides,
  // anything but the exact "false" enables, apart from references.
  read({{"visible", "True"}, {"enabled", "False"}});
  EXPECT_FALSE(object.showOnLoad);
  EXPECT_TRUE(object.enabled);
  read({{"visible", "true"}, {"enabled", "false"}, {"keyboard-focus", "true"}});
  EXPECT_TRUE(object.showOnLoad);
  EXPECT_FALSE(object.enabled);
  EXPECT_TRUE(object.keyboardFocus);
  Object bound(nullptr);
  AttributeMap map{{"visible", "data-source:object-visible"}, {"enabled", "data-source:object-enabled"}};
  // Set to false beforehand, because a read that fell back to the default would turn it to true
  // and be noticed.
  bound.enabled = false;
  bound.ReadAttributes(map);
  EXPECT_FALSE(bound.showOnLoad);
  EXPECT_FALSE(bound.enabled);  // a reference is only recorded
  EXPECT_EQ(bound.visibleBinding.sourceName, "data-source:object-visible");
}

TEST_F(Attributes, NumbersThatCannotBeReadOrDoNotFitLeaveTheirFields) {
  // A number is read up to the first character that does not belong to it, so "2.5kg" gives 2.5.
  // The second read has no usable number, and both fields must keep these values.
  read({{"weight", "2.5kg"}, {"flow-retry", "7"}});
  EXPECT_FLOAT_EQ(object.weight, 2.5f);
  EXPECT_EQ(object.flowRetry, 7);
  read({{"weight", "heavy"}, {"flow-retry", "99999999999"}});
  EXPECT_FLOAT_EQ(object.weight, 2.5f);
  EXPECT_EQ(object.flowRetry, 7);
}

TEST_F(Attributes, TextStyleMergesOnlyTheGroupsItNames) {
  read({{"text-style", "right wrap"}});
  EXPECT_EQ(object.textAlignment, 0x22u);
  // "bottom" adds 0x100 and leaves the 0x22 of "right wrap" in place; a text that names no group
  // then leaves 0x122 whole.
  read({{"text-style", "bottom"}});
  EXPECT_EQ(object.textAlignment, 0x122u);
  read({{"text-style", "nothing here"}});
  EXPECT_EQ(object.textAlignment, 0x122u);
}

TEST_F(Attributes, CaptionsAndTipsAreTableTextsAndNamesAreKeptAsWritten) {
  testkit::ProgramStrings strings({{"Dialogs", "Title", "Localised"}});
  // A bar splits a caption or tip into category and key. A key the table lacks comes back between
  // tildes, and text without a bar is taken literally, as the later read shows.
  read({{"caption", "Dialogs|Title"},
        {"tool-tip", "Dialogs|Missing"},
        {"update-category", "u"},
        {"function", "f"},
        {"data-source", "d"},
        {"content-source", "c"},
        {"presetID", "p"}});
  EXPECT_EQ(object.caption, L"Localised");
  EXPECT_EQ(object.toolTip, L"~Missing~");
  EXPECT_EQ((std::vector<std::string>{object.UpdateCategory(), object.Function(), object.DataSourceName(),
                                      object.ContentSource(), object.PresetID()}),
            (std::vector<std::string>{"u", "f", "d", "c", "p"}));
  read({{"caption", "Plain caption"}, {"tool-tip", "data-source:tip"}});
  EXPECT_EQ(object.caption, L"Plain caption");
  EXPECT_EQ(object.toolTip, L"data-source:tip");
  // A reference to no source binds nothing and leaves the caption as it was.
  read({{"caption", "data-source:object-no-such-source"}});
  EXPECT_EQ(object.caption, L"Plain caption");
}

// One text and the pixels expected for it; -1 is also the result for text that holds no number.
struct LengthCase {
  const char* text;
  int32_t pixels;
};

class Lengths : public ScreenFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(Lengths, ConvertToWholePixels) {
  // The rectangle runs top, left, bottom, right, so the screen is 1200 wide and 900 high: 50%w
  // gives 600 and 50%h gives 450. Fractions are cut off, not rounded: 10mm is 37.8 pixels at 96
  // dots per inch and becomes 37.
  get_screen_geometry().monitors = {ShortRect{0, 0, 900, 1200}};
  EXPECT_EQ(parse_layout_length(std::string(GetParam().text)), GetParam().pixels) << GetParam().text;
}

// The headless screen has 96 dots per inch; the label height here is 16.
INSTANTIATE_TEST_SUITE_P(Table, Lengths,
                         ::testing::Values(LengthCase{"12", 12}, LengthCase{"12px", 12}, LengthCase{" 12.9", 12},
                                           LengthCase{"-3", -3}, LengthCase{"1in", 96}, LengthCase{"10mm", 37},
                                           LengthCase{"1cm", 37}, LengthCase{"2u", 32}, LengthCase{"50%w", 600},
                                           LengthCase{"50%h", 450}, LengthCase{"wide", -1}, LengthCase{"", -1},
                                           LengthCase{"-5", -5}));

TEST_F(Attributes, LengthsAndPaddingsComeFromTheirAttributesAndAnEmptyHeightStaysUnset) {
  read({{"x", "5"}, {"width", "10mm"}, {"height", ""}, {"pad-left", "3"}, {"pad-right", "data-source:pr"}});
  EXPECT_EQ(object.x, 5);
  EXPECT_EQ(object.width, 37);
  EXPECT_EQ(object.height, unset);
  EXPECT_EQ(object.padLeft, 3);
  // Index 1 belongs to the right padding; the reference is recorded there by its full text, prefix
  // included.
  EXPECT_EQ(object.padBindings[1].sourceName, "data-source:pr");
}

TEST(DataSourceReferences, AreRecognisedAnywhereButOnlyInTextsLongerThanThePrefixLess1) {
  EXPECT_TRUE(is_data_source_reference("data-source:x"));
  EXPECT_TRUE(is_data_source_reference("see data-source:x"));
  // Lacks the colon, so it is one character shorter than the prefix. The next text is long enough
  // and is refused for its content.
  EXPECT_FALSE(is_data_source_reference("data-source"));
  EXPECT_FALSE(is_data_source_reference("plain text here"));
}

}  // namespace
