// Which brush controls apply, by dab type and stroke type: every one of the 27 dab types with
// the three stroke kinds that change the table, against the dab-type sets of each control written
// out as rows of 27 marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bound_control_spy.h"
#include "brush_parameters.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/method_categories.h"
#include "paint/brush_host.h"

namespace {

// One mark per dab type 0..26: 'x' where the control is enabled.
struct Row {
  int16_t control;
  // Indexed directly by dab type, so a row needs exactly 27 marks: at dab type 26 a shorter one
  // would be read at or beyond its terminator.
  const char* marks;  // for the single stroke type
};

//                                    0         1         2
//                                    012345678901234567890123456
constexpr const char* kShaped      = "x..xx......................";
constexpr const char* kBristled    = ".....xxxx.....xxxx.xxxx.xx.";
constexpr const char* kSprayed     = "........xxxxx.....x....x...";
constexpr const char* kFeatured    = "....xxxxxx....xxxxxxxxxxxx.";
constexpr const char* kLiquid      = "....x.........xxxxx........";
constexpr const char* kOil         = "........................xxx";
constexpr const char* kJittered    = "xxxxxxxxxxxx..xxxxxxxxxxxx.";
// The complement of kOil, as kAboveFour is of kBasic; moving a dab type across one of these
// borders means editing both rows.
constexpr const char* kNotOil      = "xxxxxxxxxxxxxxxxxxxxxxxx...";
// Leaves out dab types 7, 16 and 21.
constexpr const char* kNotKnife    = "xxxxxxx.xxxxxxxx.xxxx.xxxxx";
constexpr const char* kAboveFour   = ".....xxxxxxxxxxxxxxxxxxxxxx";
constexpr const char* kBasic       = "xxxxx......................";
constexpr const char* kBasicNotOne = "x.xxx......................";

// A control may stand in just one row, but several controls can share a set. Control 80 is on for
// every dab type and control 19 for none.
const Row kSingleStroke[] = {
    {10, kShaped},  {11, kShaped},   {13, kShaped},   {481, kShaped},     {487, kShaped},
    {433, kBristled}, {439, kBristled}, {432, kBristled},
    {85, kSprayed}, {48, kSprayed},  {57, kSprayed},  {47, kFeatured},    {83, kLiquid},
    {17, kLiquid},  {52, kLiquid},   {66, kOil},      {72, kOil},         {73, kOil},
    {74, kOil},     {152, kJittered}, {113, kNotOil}, {24, kNotOil},      {230, kNotOil},
    {81, kNotKnife}, {15, kAboveFour}, {44, kBasic},   {325, kBasic},      {82, kBasicNotOne},
    {14, kNotOil},  {80, "xxxxxxxxxxxxxxxxxxxxxxxxxxx"}, {19, "..........................."},
    {84, "...........xxx............."},
};

// Each test edits the global current_brush_variant and then calls walk() to see the outcome.
// Fields keep their values between walks of one test, so a later walk builds on the earlier
// assignments unless they are overwritten.
class BrushControlState : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = current_brush_variant;
    current_brush_variant = default_brush_record();
    // Set before each test, so the 2 that the eraser test assigns does not carry over into the
    // next test of this fixture.
    current_method_category = 1;  // not the erasers
  }
  void TearDown() override { current_brush_variant = saved_; }

  // The enabled state the last walk gave the control, with a spy bound to each one.
  std::vector<bool> walk(const std::vector<int16_t>& controls) {
    // Held by pointer so that a spy keeps its address while the vector grows. The spies live until
    // walk() returns, which gives every call a fresh record.
    std::vector<std::unique_ptr<testkit::BoundControlSpy>> spies;
    for (int16_t id : controls) spies.push_back(std::make_unique<testkit::BoundControlSpy>(id));
    // Has to come after the spies are made, because they record what this call does to their
    // controls.
    sync_brush_controls_to_variant();
    std::vector<bool> on;
    for (auto& spy : spies) {
      EXPECT_FALSE(spy->enabled.empty()) << "control " << spy->id() << " was not enabled or disabled";
      // The last call wins if a control is switched more than once. The emptiness test guards
      // back(), since the expectation above reports a failure without leaving the loop; an
      // untouched control then reads as off.
      on.push_back(!spy->enabled.empty() && spy->enabled.back());
    }
    return on;
  }

  BrushVariantRecord saved_{};
};

// One walk per dab type covers the whole table, and on[i] belongs to row i because walk() answers
// in the order it was asked. For dab type 7, control 433 must be on (kBristled has a mark there)
// and control 81 off (kNotKnife has none).
TEST_F(BrushControlState, EachDabTypeEnablesItsSets) {
  std::vector<int16_t> controls;
  for (const Row& row : kSingleStroke) controls.push_back(row.control);
  for (int t = 0; t <= 26; ++t) {
    current_brush_variant.dab_type = t;
    current_brush_variant.stroke_type = brush::kStrokeSingle;
    const std::vector<bool> on = walk(controls);
    for (size_t i = 0; i < controls.size(); ++i)
      EXPECT_EQ(on[i], kSingleStroke[i].marks[t] == 'x') << "control " << controls[i] << ", dab type " << t;
  }
}

TEST_F(BrushControlState, TheImageHoseTurnsOffColourWellAndBleedAndOnTheRanks) {
  // For dab types 0 and 4 the table has 44, 14 and 82 on with a single stroke, so there it is the
  // stroke type that turns them off. For 9 and 20 the dab type already rules out 44 and 82.
  for (int t : {0, 4, 9, 20}) {
    current_brush_variant.dab_type = t;
    current_brush_variant.stroke_type = brush::kStrokeImageHose;
    // 44 well, 14 bleed, 79 resaturation, 82 (basic, not one pixel, not the hose), 236-241 ranks.
    const std::vector<bool> on = walk({44, 14, 79, 82, 236, 237, 241});
    EXPECT_EQ(on, (std::vector<bool>{false, false, false, false, true, true, true})) << "dab type " << t;
  }
  current_brush_variant.stroke_type = brush::kStrokeSingle;
  current_brush_variant.dab_type = 0;
  // The counterpart with a single stroke: the same controls come out the other way round.
  EXPECT_EQ(walk({44, 14, 79, 236}), (std::vector<bool>{true, true, true, false}));
}

TEST_F(BrushControlState, OnlyMultiAndRakeStrokesTakeBristleCount) {
  for (int16_t st : {brush::kStrokeSingle, brush::kStrokeMulti, brush::kStrokeRake, brush::kStrokeImageHose}) {
    current_brush_variant.stroke_type = st;
    // The braces make a list holding the one control number 7, not seven elements.
    EXPECT_EQ(walk({7})[0], st == brush::kStrokeMulti || st == brush::kStrokeRake) << "stroke type " << st;
  }
}

TEST_F(BrushControlState, TheErasersTakeNoResaturationBleedOrWell) {
  // With category 1 these three controls are on for dab type 0 and a single stroke, as the end of
  // the image hose test shows.
  current_method_category = 2;
  current_brush_variant.dab_type = 0;
  EXPECT_EQ(walk({79, 14, 44}), (std::vector<bool>{false, false, false}));
}

TEST_F(BrushControlState, DepthControlsFollowTheDepthBitAndOilTakesLess) {
  current_brush_variant.z_drawing_mask = brush::kZDrawDepth;
  current_brush_variant.dab_type = 0;
  // Parentheses here, unlike the braces below, give five elements that are all true.
  EXPECT_EQ(walk({214, 215, 217, 218, 219}), (std::vector<bool>(5, true)));
  current_brush_variant.dab_type = 24;
  EXPECT_EQ(walk({214, 215, 217, 218, 219}), (std::vector<bool>{true, false, false, true, false}));
  current_brush_variant.z_drawing_mask = 0;
  // The dab type is still 24, so these are the two controls that oil keeps; without the depth bit
  // they go off too.
  EXPECT_EQ(walk({214, 218}), (std::vector<bool>{false, false}));
}

TEST_F(BrushControlState, ADeformableBristleBrushTakesTheBrushTip) {
  current_brush_variant.dab_type = 5;
  current_brush_variant.behavior_flags = 0;
  EXPECT_FALSE(walk({87})[0]);
  current_brush_variant.behavior_flags = brush::kBehaviorDeformableBrush;
  EXPECT_TRUE(walk({87})[0]);
  current_brush_variant.dab_type = 1;
  current_brush_variant.behavior_flags = 0;
  EXPECT_FALSE(walk({87})[0]);
  // The flags are still 0, so dab type 0 takes control 87 without the deformable bit that dab type
  // 5 needs.
  current_brush_variant.dab_type = 0;
  EXPECT_TRUE(walk({87})[0]);
}

}  // namespace
