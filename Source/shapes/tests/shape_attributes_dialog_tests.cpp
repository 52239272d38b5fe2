// The shape attributes dialog driven by a person's clicks: selection mode changes the selected
// shapes at once and records what was touched, Cancel undoes it; defaults mode changes only the
// attributes of new shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "QZCharset.h"
#include "color/current_colours.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/shape_fields.h"
#include "tbx_resource.h"
#include "tools/tool_stack.h"
#include "view/tests/dialog_hand.h"

namespace {

using shapetest::corner;
using shapetest::straight_path;
using viewtest::g_hand;
using viewtest::press_item;
using viewtest::type_text;
using viewtest::watch_dialog;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kItems = 25;

class ShapeAttributesDialog : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    resources_ = open_resource_file_path(BRISAL_SHAPES_RESOURCES_FIXTURE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    install_undo_pool();
    set_undo_levels(5);
    g_hand = viewtest::DialogHand{};
    g_hand.desktop = &desktop;
    g_hand.item_count = kItems;
    g_hand.text_items = {20};
    g_hand.value_items = {4, 15};
    timer_ = SetTimer(nullptr, 0, 5, watch_dialog);
    shape& prototype = default_shape_template();
    saved_flags_ = prototype.flags;
    saved_cap_join_ = shape_cap_join(prototype);
    saved_default_stroke_ = prototype.stroke_colour;
    saved_default_fill_ = prototype.fill_colour;
    saved_record_ = shape_preference_record();
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    default_shape_template().flags = saved_flags_;
    shape_cap_join(default_shape_template()) = saved_cap_join_;
    default_shape_template().stroke_colour = saved_default_stroke_;
    default_shape_template().fill_colour = saved_default_fill_;
    tool_stack().select(T::kBrushTool);
    shape_preference_record() = saved_record_;
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    ShapeRecordingTest::TearDown();
  }
  shape* square(int16_t left, uint32_t width, const char* name) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(left, 10), corner(left + 20, 10), corner(left + 20, 30),
                                                     corner(left, 30)}),
                                   false);
    EXPECT_NE(s, nullptr);
    s->stroke_width = width;
    s->flags |= SHAPE_STROKE;
    s->name = name;
    s->selected = 1;
    return s;
  }
  int16_t run(bool defaults, std::vector<viewtest::DialogStep> steps) {
    g_hand.steps = std::move(steps);
    g_hand.started = false;
    const int16_t result = run_shape_attributes_dialog(defaults ? 1 : 0);
    EXPECT_TRUE(g_hand.started);
    return result;
  }
  std::string recorded() {
    std::string text;
    ScriptSession read = recording;
    read.read_position = 0;
    EXPECT_TRUE(print_session(&read, &text));
    return text;
  }
  int16_t resources_ = kNoResourceFile;
  UINT_PTR timer_ = 0;
  uint32_t saved_flags_ = 0;
  uint8_t saved_cap_join_ = 0;
  uint32_t saved_default_stroke_ = 0;
  uint32_t saved_default_fill_ = 0;
  ShapePreferenceRecord saved_record_{};
};

// Two widths: the slider starts empty; a click on it gives both shapes the one width, and OK
// records the width alone. Names that differ show the mixed text and are left as they are.
TEST_F(ShapeAttributesDialog, ADraggedWidthReachesEveryShapeAndOnlyItIsRecorded) {
  shape* a = square(10, 2 << 16, "one");
  shape* b = square(60, 5 << 16, "two");
  recording.bytes.clear();
  ASSERT_EQ(run(false, {press_item(12), press_item(1)}), 1);
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{"Untitled"}));
  EXPECT_EQ(g_hand.values, (std::vector<int16_t>{1, 1}));  // both stroked and filled
  EXPECT_GT(a->stroke_width, 5u << 16);
  EXPECT_EQ(a->stroke_width, b->stroke_width);
  EXPECT_EQ(a->name, "one");
  EXPECT_EQ(b->name, "two");
  const std::string text = recorded();
  EXPECT_EQ(text.substr(0, text.find('\n')), "set_shape_attr recordlist 0 0 1 0 0 0 0 0 0 0 0 0 0") << text;
  undo_last_operation(false);
  EXPECT_EQ(a->stroke_width, 2u << 16);
  EXPECT_EQ(b->stroke_width, 5u << 16);
}

// Cancel takes back what the clicks changed (the fill switched off, the cap changed) and the
// working colours, and records nothing.
TEST_F(ShapeAttributesDialog, CancelUndoesTheChangesMadeWhileOpen) {
  shape* a = square(10, 3 << 16, "one");
  const uint32_t flags = a->flags;
  const auto cap = shape_cap(*a);  // a new shape's, from the defaults
  a->fill_colour = 0x336699;
  current_colours() = CurrentColours{0x102030, 0xF0E0D0};
  recording.bytes.clear();
  ASSERT_EQ(run(false, {press_item(15), press_item(8), press_item(2)}), 0);
  EXPECT_EQ(a->flags, flags);
  // While open the background colour was the shape's fill; the working colours come back.
  EXPECT_EQ(current_colours().current, 0x102030u);
  EXPECT_EQ(current_colours().background, 0xF0E0D0u);
  EXPECT_EQ(shape_cap(*a), cap);
  EXPECT_TRUE(recording.bytes.empty());
}

// With the rectangle tool current, colours the palette takes go to new shapes' defaults; the
// swatches bound to it while the dialog is open, and the working colours it gives back on OK or
// Cancel, must leave those defaults as they were.
TEST_F(ShapeAttributesDialog, EditingTheSelectedShapesLeavesTheColoursOfNewShapesAlone) {
  tool_stack().select(T::kRectShapeTool);
  shape& prototype = default_shape_template();
  prototype.stroke_colour = 0x000000;
  prototype.fill_colour = 0x000000;
  shape* a = square(10, 3 << 16, "one");
  a->stroke_colour = 0x224466;
  a->fill_colour = 0x336699;
  current_colours() = CurrentColours{0x8030C0, 0xFFFFFF};
  for (int16_t closing_item : {1, 2}) {
    ASSERT_EQ(run(false, {press_item(4), press_item(closing_item)}), closing_item == 1 ? 1 : 0);
    EXPECT_EQ(prototype.stroke_colour, 0x000000u) << "closed with item " << closing_item;
    EXPECT_EQ(prototype.fill_colour, 0x000000u) << "closed with item " << closing_item;
    EXPECT_EQ(current_colours().current, 0x8030C0u);
    EXPECT_EQ(current_colours().background, 0xFFFFFFu);
  }
  EXPECT_EQ(a->fill_colour, 0x336699u);
}

// With a shape editing tool current, colours the palette takes go to the selected shapes; the
// colours the dialog binds to it on opening and the working colours it gives back on OK or Cancel
// must not repaint the shapes it showed, which here differ in their colours.
TEST_F(ShapeAttributesDialog, ClosingWithAnEditingToolLeavesTheShapesColours) {
  shape* a = square(10, 3 << 16, "one");
  shape* b = square(60, 3 << 16, "two");
  a->stroke_colour = 0x224466;
  a->fill_colour = 0x336699;
  b->stroke_colour = 0x40A040;
  b->fill_colour = 0xC0C000;
  for (int16_t tool : {T::kShapeSelectionTool, T::kScissorsTool}) {
    tool_stack().select(tool);
    current_colours() = CurrentColours{0x8030C0, 0xFFFFFF};
    for (int16_t closing_item : {1, 2}) {
      ASSERT_EQ(run(false, {press_item(closing_item)}), closing_item == 1 ? 1 : 0);
      EXPECT_EQ(a->stroke_colour, 0x224466u) << "tool " << tool << ", closed with item " << closing_item;
      EXPECT_EQ(a->fill_colour, 0x336699u) << "tool " << tool << ", closed with item " << closing_item;
      EXPECT_EQ(b->stroke_colour, 0x40A040u) << "tool " << tool << ", closed with item " << closing_item;
      EXPECT_EQ(b->fill_colour, 0xC0C000u) << "tool " << tool << ", closed with item " << closing_item;
      EXPECT_EQ(current_colours().current, 0x8030C0u);
      EXPECT_EQ(current_colours().background, 0xFFFFFFu);
    }
  }
}

// An accented name shows in the field in the letters typed there, and a name typed in its place
// reaches the shape whole, cut to the 32 letters a shape's name holds, never inside a letter; a
// name the code page cannot show is kept while it is not edited.
TEST_F(ShapeAttributesDialog, AnAccentedNameShowsAndIsKeptLetterForLetter) {
  shape* a = square(10, 3 << 16, "Étoile");
  ASSERT_EQ(run(false, {press_item(1)}), 1);
  EXPECT_EQ(g_hand.shown_texts, (std::vector<std::string>{w_to_mb(L"Étoile")}));
  EXPECT_EQ(a->name, "Étoile");
  shape* harbour = square(60, 3 << 16, "港口");
  a->selected = 0;
  ASSERT_EQ(run(false, {press_item(12), press_item(1)}), 1);
  EXPECT_EQ(harbour->name, "港口");  // letters the code page lacks, left alone
  harbour->selected = 0;
  a->selected = 1;
  ASSERT_EQ(run(false, {type_text(L"Île de nuit où l'été tient à peine"), press_item(1)}), 1);
  EXPECT_EQ(a->name, "Île de nuit où l'été tient à pei");
  recording.bytes.clear();
  ASSERT_EQ(run(false, {type_text(L"ééééééééééééééééééééééééééééééééé"), press_item(1)}), 1);
  EXPECT_EQ(a->name, "éééééééééééééééééééééééééééééééé");
  EXPECT_NE(recorded().find("shape_name \"éééééééééééééééééééééééééééééééé\""), std::string::npos) << recorded();
}

// In defaults mode a cap button and the fill switch go to the prototype on OK, no shape changes
// and the defaults are recorded.
TEST_F(ShapeAttributesDialog, DefaultsModeChangesOnlyTheAttributesOfNewShapes) {
  shape* a = square(10, 3 << 16, "one");
  const auto cap = shape_cap(*a);
  recording.bytes.clear();
  ASSERT_EQ(run(true, {press_item(8), press_item(1)}), 1);
  EXPECT_EQ(shape_cap(default_shape_template()), 2);
  EXPECT_EQ(shape_stroke_opacity(default_shape_template()), 0xFFFF);
  EXPECT_EQ(shape_cap(*a), cap);
  EXPECT_EQ(shape_preference_record().value50, 2);
  // The defaults' colours become the working colours, which record themselves first.
  EXPECT_NE(recorded().find("set_def_shape_attr2 s_width  3.0 s_opacity 1.000cap 2 "), std::string::npos) << recorded();
}

}  // namespace
