// The attribute commands of scripts and the property bar's shape actions: text forms and their
// limits, playback into the selected shapes with one undo step, the defaults record, and which
// tool makes a colour or switch reach the defaults or the selected shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/files/preferences.h"
#include "color/current_colours.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "shape_window_fixture.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/default_shape.h"
#include "shapes/default_shape_attributes.h"
#include "shapes/shape_attr_scripts.h"
#include "shapes/shape_attributes.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_tool_controls.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

using shapetest::corner;
using shapetest::straight_path;
namespace T = Vantyr::Brisal::Tools;

std::string printed(ScriptSession& s) {
  std::string text;
  EXPECT_TRUE(print_session(&s, &text));
  return text;
}

class ShapeAttrScripts : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    ShapeRecordingTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    const shape& prototype = default_shape_template();
    saved_prototype_ = {prototype.flags, prototype.fill_colour, prototype.stroke_colour, prototype.stroke_width,
                        prototype.paint_value, {}, prototype.style_bytes[0]};
    std::copy(prototype.style_values, prototype.style_values + 3, saved_prototype_.style_values);
    saved_record_ = shape_preference_record();
    saved_colours_ = current_colours();
  }
  void TearDown() override {
    shape& prototype = default_shape_template();
    prototype.flags = saved_prototype_.flags;
    prototype.fill_colour = saved_prototype_.fill_colour;
    prototype.stroke_colour = saved_prototype_.stroke_colour;
    prototype.stroke_width = saved_prototype_.stroke_width;
    prototype.paint_value = saved_prototype_.paint_value;
    std::copy(saved_prototype_.style_values, saved_prototype_.style_values + 3, prototype.style_values);
    prototype.style_bytes[0] = saved_prototype_.cap_join;
    shape_preference_record() = saved_record_;
    current_colours() = saved_colours_;
    tool_stack().select(T::kBrushTool);
    ShapeRecordingTest::TearDown();
  }
  shape* square(int16_t left) {
    shape* s = add_shape_to_canvas(c, straight_path({corner(left, 10), corner(left + 20, 10), corner(left + 20, 30),
                                                     corner(left, 30)}),
                                   false);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Plays the one record the text compiles to.
  bool play(const std::string& text) {
    ScriptSession s;
    EXPECT_TRUE(compile_script_string(text, &s)) << script_error_code;
    ScriptRecordHeader h{};
    if (session_get_bytes(&s, &h, sizeof h, kScriptHeader) != kSessionDelivered) return false;
    ScriptCommandHandler handler = h.opcode == kSetShapeAttrOpcode      ? set_shape_attr_script_handler
                                   : h.opcode == kSetDefShapeAttrOpcode ? set_def_shape_attr_script_handler
                                   : h.opcode == kShapeFillColorOpcode ? shape_fill_color_script_handler
                                                                        : shape_stroke_color_script_handler;
    return handler(kScriptPlay, &s, &h, nullptr);
  }
  // What the tests change of the prototype of new shapes.
  struct Prototype {
    uint32_t flags, fill_colour, stroke_colour, stroke_width, paint_value;
    int16_t style_values[3];
    uint8_t cap_join;
  } saved_prototype_{};
  ShapePreferenceRecord saved_record_{};
  CurrentColours saved_colours_;
};

// A flag above 1 counts as 1; an opacity of 1.0 and a flatness of 0.4 keep their text forms; all
// flags 0 print two lines; a field line that names another field is refused.
TEST_F(ShapeAttrScripts, TheRecordListPrintsBackAndKeepsItsLimits) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("set_shape_attr recordlist 7 0 0 1 0 0 0 0 0 0 0 1 1\n"
                                  "stroke 1\nstroke_opacity 1.0\nflatness 0.4\nshape_name \"Harbour\"\n"
                                  "end_shape_attributes\n",
                                  &s))
      << script_error_code;
  EXPECT_EQ(s.bytes.size(), 34u + 2 + 4 + 4 + 8);
  EXPECT_EQ(printed(s), "set_shape_attr recordlist 1 0 0 1 0 0 0 0 0 0 0 1 1\nstroke 1\nstroke_opacity 1.000\n"
                        "flatness  0.4\nshape_name \"Harbour\"\nend_shape_attributes\n");
  ScriptSession none;
  ASSERT_TRUE(compile_script_string("set_shape_attr recordlist 0 0 0 0 0 0 0 0 0 0 0 0 0\nend_shape_attributes\n", &none));
  EXPECT_EQ(printed(none), "set_shape_attr recordlist 0 0 0 0 0 0 0 0 0 0 0 0 0\nend_shape_attributes\n");
  ScriptSession wrong;
  EXPECT_FALSE(compile_script_string("set_shape_attr recordlist 1 0 0 0 0 0 0 0 0 0 0 0 0\nfill 1\nend_shape_attributes\n",
                                   &wrong));
  EXPECT_TRUE(wrong.bytes.empty());
}

// The selected shapes (a group's members too) take the fields in one undo step; an opacity of
// 1.0 is kept as 0xFFFF, a flatness of 0.4 as 0, a long name cut to 32 characters; playback
// records the command again from what it applied.
TEST_F(ShapeAttrScripts, PlaybackChangesTheSelectedShapesInOneUndoStepAndRecordsItself) {
  shape* loose = square(10);
  shape* member = square(60);
  shape* other = square(110);
  shape_flatness(*member) = 1;
  auto* group = new cruiser_group();
  group->kind = kind_group;
  list_unlink(member->link);
  group->append_child(member);
  c->append_child(group);
  loose->selected = group->selected = 1;
  other->selected = 0;
  const uint32_t width_before = loose->stroke_width;
  const auto cap_before = shape_cap(*loose);  // a new shape's, from the defaults
  recording.bytes.clear();
  ASSERT_TRUE(play("set_shape_attr recordlist 1 0 1 0 1 0 0 0 0 1 0 1 1\nstroke 1\nstroke_width 4.5\ncap 2\n"
                   "fill_opacity 1.0\nflatness 0.4\nshape_name \"abcdefghijklmnopqrstuvwxyz0123456789\"\n"
                   "end_shape_attributes\n"));
  for (shape* s : {loose, member}) {
    EXPECT_TRUE(s->flags & SHAPE_STROKE);
    EXPECT_EQ(s->stroke_width, 0x48000u);
    EXPECT_EQ(shape_cap(*s), 2);
    EXPECT_EQ(shape_fill_opacity(*s), 0xFFFF);
    EXPECT_EQ(shape_flatness(*s), 0);
    EXPECT_EQ(s->name, "abcdefghijklmnopqrstuvwxyz012345");
  }
  EXPECT_EQ(other->stroke_width, width_before);
  EXPECT_EQ(printed(recording), "set_shape_attr recordlist 1 0 1 0 1 0 0 0 0 1 0 1 1\nstroke 1\nstroke_width  4.5\n"
                                "cap 2\nfill_opacity 1.000\nflatness  0.4\n"
                                "shape_name \"abcdefghijklmnopqrstuvwxyz012345\"\nend_shape_attributes\n");
  undo_last_operation(false);
  for (shape* s : {loose, member}) {
    EXPECT_FALSE(s->flags & SHAPE_STROKE);
    EXPECT_EQ(s->stroke_width, width_before);
    EXPECT_EQ(shape_cap(*s), cap_before);
  }
  EXPECT_EQ(shape_flatness(*member), 1);
}

// A played accented name longer than a shape keeps is cut after its 32nd letter, not its 32nd
// byte, which fell inside a letter; the record made again holds the cut name.
TEST_F(ShapeAttrScripts, APlayedAccentedNameIsCutToWholeLetters) {
  shape* s = square(10);
  s->selected = 1;
  std::string accented;
  for (int i = 0; i < 33; ++i) accented += "é";
  recording.bytes.clear();
  ASSERT_TRUE(play("set_shape_attr recordlist 0 0 0 0 0 0 0 0 0 0 0 0 1\nshape_name \"" + accented +
                   "\"\nend_shape_attributes\n"));
  const std::string kept = accented.substr(0, 64);
  EXPECT_EQ(s->name, kept);
  EXPECT_EQ(printed(recording), "set_shape_attr recordlist 0 0 0 0 0 0 0 0 0 0 0 0 1\nshape_name \"" + kept +
                                    "\"\nend_shape_attributes\n");
}

// The prototype's colours go to the selected shapes (not into a selected group's members), one
// undo step; the fill command changes the fill colour only.
TEST_F(ShapeAttrScripts, TheColourCommandsGiveTheDefaultColoursAndUndoTakesThemBack) {
  shape* a = square(10);
  a->selected = 1;
  a->fill_colour = 0x111111;
  a->stroke_colour = 0x222222;
  default_shape_template().fill_colour = 0x00AA00;
  default_shape_template().stroke_colour = 0x0000AA;
  recording.bytes.clear();
  ASSERT_TRUE(play("shape_fill_color\n"));
  EXPECT_EQ(a->fill_colour, 0x00AA00u);
  EXPECT_EQ(a->stroke_colour, 0x222222u);
  ASSERT_TRUE(play("shape_stroke_color\n"));
  EXPECT_EQ(a->stroke_colour, 0x0000AAu);
  EXPECT_EQ(printed(recording), "shape_fill_color\nshape_stroke_color\n");
  undo_last_operation(false);
  EXPECT_EQ(a->stroke_colour, 0x222222u);
  undo_last_operation(false);
  EXPECT_EQ(a->fill_colour, 0x111111u);
}

// The opacity printed right before "cap" reads back to the same record (the flatness prints in
// whole units); 2.5 of flatness becomes 3; with the selection tool the switches leave the prototype and the curve bits alone, while
// the colours become the working colours.
TEST_F(ShapeAttrScripts, TheDefaultsRecordRoundTripsAndPlaysIntoThePrototype) {
  const std::string text =
      "set_def_shape_attr stroke 1 s_color red 10 green 20 blue 30\n"
      "set_def_shape_attr2 s_width 2.0 s_opacity 1.0 cap 1 join 2 m_limit 5.0 fill 0\n"
      "set_def_shape_attr3 f_color red 200 green 100 blue 0\n"
      "set_def_shape_attr4 f_opacity 0.5 eo_fill 1 flatness 2.5\nend_def_shape_attr\n";
  std::string whole = text;
  whole.replace(whole.find("2.5"), 3, "4.0");
  ScriptSession s;
  ASSERT_TRUE(compile_script_string(whole, &s)) << script_error_code;
  EXPECT_EQ(s.bytes.size(), 46u);
  const std::string once = printed(s);
  EXPECT_NE(once.find("s_opacity 1.000cap 1 join 2"), std::string::npos) << once;
  ScriptSession again;
  ASSERT_TRUE(compile_script_string(once, &again)) << script_error_code;
  EXPECT_EQ(again.bytes, s.bytes);

  tool_stack().select(T::kShapeSelectionTool);
  default_shape_template().flags = SHAPE_FILL;
  const uint32_t curve_bits = curve_paint_flags();
  recording.bytes.clear();
  ASSERT_TRUE(play(text));
  const shape& prototype = default_shape_template();
  EXPECT_EQ(prototype.flags & (SHAPE_FILL | SHAPE_STROKE), SHAPE_FILL);
  EXPECT_TRUE(prototype.flags & SHAPE_EVEN_ODD);
  EXPECT_EQ(curve_paint_flags(), curve_bits);
  EXPECT_EQ(shape_flatness(const_cast<shape&>(prototype)), 3);
  EXPECT_EQ(shape_preference_record().value48, 3);
  EXPECT_EQ(shape_stroke_opacity(prototype), 0xFFFF);
  EXPECT_EQ(shape_fill_opacity(prototype), 0x8000);
  EXPECT_EQ(shape_cap(prototype), 1);
  EXPECT_EQ(shape_join(prototype), 2);
  EXPECT_EQ(current_colours().current, 0x0A141Eu);
  EXPECT_EQ(current_colours().background, 0xC86400u);
  const std::string recorded = printed(recording);
  EXPECT_NE(recorded.find("set_def_shape_attr2 s_width  2.0 s_opacity 1.000cap 1"), std::string::npos) << recorded;
}

// Under the rectangle tool a colour is the default's only; under the whole-shape selection tool
// it recolours every selected shape; under the brush tool nothing. A default switch under the
// selection tool changes no default; the current colours made defaults under the pen turn new
// curves' fill off and stroke on.
TEST_F(ShapeAttrScripts, TheToolDecidesWhetherTheDefaultsOrTheSelectedShapesTakeAColour) {
  shape* a = square(10);
  a->selected = 1;
  a->fill_colour = 0x010101;
  tool_stack().select(T::kRectShapeTool);
  fill_color_selector_changed(0x123456);
  EXPECT_EQ(default_shape_template().fill_colour, 0x123456u);
  EXPECT_EQ(a->fill_colour, 0x010101u);
  tool_stack().select(T::kShapeSelectionWholeTool);
  fill_color_selector_changed(0x654321);
  EXPECT_EQ(a->fill_colour, 0x654321u);
  EXPECT_EQ(default_shape_template().fill_colour, 0x123456u);
  tool_stack().select(T::kBrushTool);
  fill_color_selector_changed(0x999999);
  EXPECT_EQ(a->fill_colour, 0x654321u);
  EXPECT_EQ(default_shape_template().fill_colour, 0x123456u);

  tool_stack().select(T::kShapeSelectionTool);
  const uint32_t flags = default_shape_template().flags, bits = curve_paint_flags();
  set_default_fill_on(flags & SHAPE_FILL ? 0 : 1);
  EXPECT_EQ(default_shape_template().flags, flags);
  EXPECT_EQ(curve_paint_flags(), bits);

  tool_stack().select(T::kPenTool);
  set_curve_paint_flags(0x5);
  current_colours().current = 0x00FF00;
  current_colours().background = 0x0000FF;
  defaults_from_current_colors();
  EXPECT_EQ(curve_paint_flags(), 0xAu);
  EXPECT_EQ(default_stroke_color(), 0x00FF00u);
  EXPECT_EQ(default_fill_color(), 0x0000FFu);
  set_curve_paint_flags(bits);
}

}  // namespace
