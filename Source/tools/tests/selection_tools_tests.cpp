#include <functional>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "color/dropper.h"
#include "document/undo/undo_redo.h"
#include "effects/paths/quick_curve_capture.h"
#include "PicDB/picture_database.h"
#include "pending_repaint.h"
#include "port_pixels.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/commands/select_all.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "shapes/lasso_path.h"
#include "TbxEventRecord.h"
#include "tool_fixture.h"
#include "tools/selecting/lasso_tool.h"
#include "tools/selecting/selection_tools.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "document/tree/GuideSet.h"
#include "view/guides.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

constexpr int16_t kModeSubtract = 0, kModeAdd = 1, kModeNew = 2;

class SelectionTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    saved_mode = get_selection_tool_mode();
  }
  void TearDown() override {
    if (dropper_active()) {
      T::DocMousePoint up = at(0, 0);
      dropper_mouse_up(up, false);
    }
    set_selection_mode(saved_mode);
    ToolTest::TearDown();
  }

  // The square the tests start from: document pixels 20 to 59 both ways.
  void select_first_square() { make_rectangle_selection(doc, ShortRect{20, 20, 60, 60}, kCombineNew); }

  // The drag of drag_tool with keys: held_before go down before the press, pressed after it; all
  // come up after the release.
  void drag_with_keys(T::CTool& tool, POINT from, POINT to, uint32_t modifiers, const std::vector<UINT>& held_before,
                      const std::vector<UINT>& pressed) {
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0));
    for (UINT k : held_before) input.key_down(k);
    input.move_to({tooltest::kWindowLeft + from.x, tooltest::kWindowTop + from.y}).press(Button::Left);
    desktop.run_input();
    input.at(ms(0));
    for (UINT k : pressed) input.after(ms(5)).key_down(k);
    input.after(ms(20)).move_to({tooltest::kWindowLeft + (from.x + to.x) / 2, tooltest::kWindowTop + (from.y + to.y) / 2});
    input.after(ms(20)).move_to({tooltest::kWindowLeft + to.x, tooltest::kWindowTop + to.y});
    input.after(ms(20)).release(Button::Left);
    for (UINT k : held_before) input.after(ms(5)).key_up(k);
    for (UINT k : pressed) input.after(ms(5)).key_up(k);
    T::DocMousePoint press = at(from.x, from.y, modifiers);
    tool.MouseDown(press);
    desktop.run_input();
  }

  // Which of the probe points are selected afterwards, as a string of 0s and 1s.
  std::string selected(const std::vector<POINT>& probes) const {
    std::string out;
    for (const POINT& p : probes) out += point_in_selection(doc, p.x, p.y, nullptr) ? '1' : '0';
    return out;
  }

  // A rectangle dragged from (100, 100) to (140, 120) with the guides shown, not snapping and
  // then snapping: which probes each selection holds.
  std::pair<std::string, std::string> rectangle_beside_guides(const std::vector<POINT>& probes) {
    doc->guides->visible = 1;
    set_selection_mode(kModeNew);
    std::pair<std::string, std::string> seen;
    for (uint8_t snap : {uint8_t{0}, uint8_t{1}}) {
      doc->guides->snap = snap;
      select_none(doc);
      T::CSelRectTool tool(T::kRectSelectionTool);
      drag_tool(tool, {100, 100}, {140, 120}, 0);
      (snap ? seen.second : seen.first) = selected(probes);
    }
    return seen;
  }

  int16_t saved_mode = 0;
};

// The press's choice by the combine mode and the keys, seen in the selection it leaves: the
// probes are inside the first square only, inside both squares, inside the dragged one only.
TEST_F(SelectionTools, TheModeAndTheKeysChooseANewSelectionAnAdditionASubtractionOrAMove) {
  struct Case {
    const char* what;
    int16_t mode;
    uint32_t modifiers;
    POINT from, to;
    const char* left;  // the probes (30,30) (50,50) (70,70) (100,30) (120,120)
  };
  const Case cases[] = {
      {"new outside", kModeNew, 0, {100, 100}, {140, 140}, "00001"},
      {"shift adds", kModeNew, T::kShift, {100, 100}, {140, 140}, "11001"},
      {"add mode", kModeAdd, 0, {100, 100}, {140, 140}, "11001"},
      {"add mode inside adds too", kModeAdd, 0, {40, 40}, {80, 80}, "11100"},
      {"alt subtracts in add mode", kModeAdd, T::kAlt, {40, 40}, {80, 80}, "10000"},
      {"subtract mode", kModeSubtract, 0, {40, 40}, {80, 80}, "10000"},
      {"shift adds in subtract mode", kModeSubtract, T::kShift, {40, 40}, {80, 80}, "11100"},
      {"new inside moves", kModeNew, 0, {40, 40}, {110, 40}, "00010"},
  };
  const std::vector<POINT> probes = {{30, 30}, {50, 50}, {70, 70}, {100, 30}, {120, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select_first_square();
    set_selection_mode(c.mode);
    T::CSelRectTool tool(T::kRectSelectionTool);
    drag_tool(tool, c.from, c.to, c.modifiers);
    EXPECT_EQ(selected(probes), c.left);
    EXPECT_FALSE(tool.tracking());  // the drag ran to its end inside the press
  }
}

// Without a selection in force there is nothing to take a shape from or add one to: a subtracting
// drag leaves no selection (not the canvas outside the shape) and an adding drag selects the
// shape alone, even when a dropped selection is still kept for Reselect.
TEST_F(SelectionTools, WithoutASelectionASubtractionSelectsNothingAndAnAdditionOnlyTheShape) {
  struct Case {
    const char* what;
    bool dropped_first;  // a square selected and dropped with Select None before the drag
    int16_t mode;
    const char* left;  // the probes (30,30) in the dropped square, (110,110) in the dragged one, (10,150) outside both
  };
  const Case cases[] = {
      {"subtract from nothing", false, kModeSubtract, "000"},
      {"subtract after Select None", true, kModeSubtract, "000"},
      {"add to nothing", false, kModeAdd, "010"},
      {"add after Select None", true, kModeAdd, "010"},
  };
  const std::vector<POINT> probes = {{30, 30}, {110, 110}, {10, 150}};
  for (const Case& c : cases) {
    for (bool oval : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (oval ? " (oval)" : " (rectangle)"));
      select_none(doc);
      if (c.dropped_first) {
        select_first_square();
        select_none(doc);
      }
      ASSERT_FALSE(canvas_has_selection(doc, nullptr));
      set_selection_mode(c.mode);
      T::CSelRectTool rectangle(T::kRectSelectionTool);
      T::CSelOvalTool ellipse(T::kOvalSelectionTool);
      drag_tool(oval ? static_cast<T::CTool&>(ellipse) : rectangle, {90, 90}, {130, 130}, 0);
      EXPECT_EQ(selected(probes), c.left);
      EXPECT_EQ(canvas_has_selection(doc, nullptr), c.mode == kModeAdd);
    }
  }
}

// Keys pressed while the band is dragged shape it: Shift a square, Alt (option) the press as the
// centre; a Shift that chose an addition at the press constrains nothing while it stays held.
TEST_F(SelectionTools, KeysPressedDuringTheDragMakeASquareOrCentreTheRectangleOnThePress) {
  struct Case {
    const char* what;
    uint32_t modifiers;             // at the press
    std::vector<UINT> held_before;  // down before the press and all through
    std::vector<UINT> pressed;      // pressed after the press
    POINT to;
    ShortRect made;
  };
  const Case cases[] = {
      {"plain", 0, {}, {}, {140, 120}, {100, 100, 121, 141}},
      {"shift makes a square", 0, {}, {VK_SHIFT}, {140, 120}, {100, 100, 121, 121}},
      {"alt centres on the press", 0, {}, {VK_MENU}, {140, 120}, {80, 60, 121, 141}},
      {"both: a square about the press", 0, {}, {VK_SHIFT, VK_MENU}, {140, 120}, {80, 80, 121, 121}},
      {"past the edge it is clamped", 0, {}, {}, {420, 260}, {100, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select_none(doc);
    set_selection_mode(kModeNew);
    T::CSelRectTool tool(T::kRectSelectionTool);
    drag_with_keys(tool, {100, 100}, c.to, c.modifiers, c.held_before, c.pressed);
    EXPECT_EQ(doc->has_sel_rect, 1);
    const ShortRect& m = doc->selection_state.marquee;
    EXPECT_EQ((std::vector<int16_t>{m.top, m.left, m.bottom, m.right}),
              (std::vector<int16_t>{c.made.top, c.made.left, c.made.bottom, c.made.right}));
    EXPECT_TRUE(point_in_selection(doc, c.made.left, c.made.top, nullptr));
    EXPECT_FALSE(point_in_selection(doc, c.made.right, c.made.bottom - 1, nullptr));
  }
  // Shift that adds to a selection: the rectangle keeps the pointer's shape and joins the square.
  select_first_square();
  T::CSelRectTool tool(T::kRectSelectionTool);
  drag_with_keys(tool, {100, 100}, {140, 120}, T::kShift, {VK_SHIFT}, {});
  EXPECT_EQ(selected({{30, 30}, {135, 115}, {115, 135}}), "110");
}

// A drag is recorded as the rectangle it made; a click drops the selection, which undo brings
// back, and records nothing.
TEST_F(SelectionTools, ADragIsRecordedAsItsRectangleAndAClickDropsTheSelection) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  set_selection_mode(kModeNew);
  T::CSelRectTool tool(T::kRectSelectionTool);
  drag_tool(tool, {100, 100}, {140, 120}, 0);
  ASSERT_EQ(recording.bytes.size(), 20u);
  auto word = [&](size_t i) { return static_cast<int16_t>(recording.bytes[i] << 8 | recording.bytes[i + 1]); };
  EXPECT_EQ(word(0), kRectangleSelectionOpcode);
  EXPECT_EQ((std::vector<int16_t>{word(8), word(10), word(12), word(14), word(18)}),
            (std::vector<int16_t>{100, 100, 121, 141, kCombineNew}));
  recording.bytes.clear();
  drag_tool(tool, {200, 150}, {203, 152}, 0);
  EXPECT_FALSE(canvas_has_selection(doc, nullptr));
  EXPECT_TRUE(recording.bytes.empty());
  detach_recording_session(&recording);
  undo_last_operation(false);
  EXPECT_TRUE(canvas_has_selection(doc, nullptr));
  EXPECT_EQ(selected({{120, 110}, {160, 110}}), "10");
}

// A guide catches the dragged corner only while Snap to Guides is on: shown guides alone leave
// the rectangle where the pointer put it.
TEST_F(SelectionTools, TheDraggedCornerSnapsToAGuideOnlyWhileSnappingIsOn) {
  ASSERT_NE(doc->guides, nullptr);
  add_guide(doc, 143 << 16, true);
  const auto [shown_only, snapping] = rectangle_beside_guides({{140, 110}, {142, 110}});
  EXPECT_EQ(shown_only, "10");
  EXPECT_EQ(snapping, "11");
}

// The corner the drag starts from snaps as the dragged one does, so both edges can sit on guides.
TEST_F(SelectionTools, ThePressedCornerSnapsToAGuideAsTheDraggedOneDoes) {
  ASSERT_NE(doc->guides, nullptr);
  add_guide(doc, 103 << 16, true);
  add_guide(doc, 104 << 16, false);
  const auto [shown_only, snapping] = rectangle_beside_guides({{101, 110}, {110, 102}, {104, 105}});
  EXPECT_EQ(shown_only, "111");
  EXPECT_EQ(snapping, "001");
}

TEST_F(SelectionTools, TheOvalToolLeavesTheCornersOfItsRectangleOut) {
  set_selection_mode(kModeNew);
  T::CSelOvalTool tool(T::kOvalSelectionTool);
  drag_tool(tool, {100, 40}, {180, 120}, 0);
  EXPECT_EQ(selected({{140, 80}, {102, 42}, {178, 118}, {140, 42}, {60, 80}}), "10010");
}

// The shape that carries a dragged rectangle or oval into the selection never joins the layers,
// so the next shape drawn is still "Rectangle 1" and not a number further on.
TEST_F(SelectionTools, ASelectionDragTakesNoNumberFromTheShapesNames) {
  set_selection_mode(kModeNew);
  T::CSelRectTool rectangle(T::kRectSelectionTool);
  T::CSelOvalTool oval(T::kOvalSelectionTool);
  for (T::CTool* tool : std::vector<T::CTool*>{&rectangle, &oval}) {
    const int16_t counter = doc->shape_counter;
    drag_tool(*tool, {100, 40}, {180, 120}, 0);
    EXPECT_TRUE(canvas_has_selection(doc, nullptr));
    EXPECT_EQ(doc->shape_counter, counter) << tool->id();
  }
}

TEST_F(SelectionTools, ShiftAndAltPickUpTheColourAndLeaveTheSelection) {
  select_first_square();
  set_selection_mode(kModeNew);
  T::CSelRectTool tool(T::kRectSelectionTool);
  T::DocMousePoint press = at(100, 100, T::kShift | T::kAlt);
  tool.MouseDown(press);
  EXPECT_TRUE(dropper_active());
  EXPECT_TRUE(tool.tracking());
  EXPECT_EQ(selected({{30, 30}, {100, 100}}), "10");
}

TEST_F(SelectionTools, TheCursorSaysWhatAPressWouldDo) {
  struct Case {
    int16_t mode;
    uint32_t modifiers;
    POINT at;
    int32_t cursor;
  };
  const Case cases[] = {
      {kModeNew, 0, {100, 100}, T::kCrossCursor},
      {kModeAdd, 0, {100, 100}, kAddSelectionCursor},
      {kModeSubtract, 0, {100, 100}, kSubtractSelectionCursor},
      {kModeNew, T::kShift, {100, 100}, kAddSelectionCursor},
      {kModeNew, T::kAlt, {100, 100}, kSubtractSelectionCursor},
      {kModeAdd, T::kShift | T::kAlt, {100, 100}, T::kPickupCursor},
      {kModeNew, 0, {40, 40}, 216},  // inside the selection, off its handles: a move
      {kModeNew, T::kCtrl, {100, 100}, T::kMoveCursor},
      {kModeNew, T::kCtrl | T::kAlt, {100, 100}, T::kDragCopyCursor},
  };
  select_first_square();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " modifiers " << c.modifiers);
    set_selection_mode(c.mode);
    T::CSelRectTool tool(T::kRectSelectionTool);
    set_cursor_by_id(kPlainPointerCursorId, 0);
    T::DocMousePoint point = at(c.at.x, c.at.y, c.modifiers);
    tool.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
    EXPECT_EQ(tool.ctrl_consumed, 0);
  }
}

TEST_F(SelectionTools, OnTheBrushCreatorsPreviewCtrlLeavesTheChoiceToTheMode) {
  // The brush creator's scratch pad: a canvas of its own in a view of its own.
  tooltest::ScratchPad pad;
  BrslEditArea& creator = pad.area;
  T::CSelRectTool tool(T::kRectSelectionTool);
  T::DocMousePoint point = at(100, 100, T::kCtrl);
  EXPECT_EQ(tool.Choice(point), T::kChoiceCommandClick);
  point.view = &creator;
  for (int16_t mode : {kModeSubtract, kModeAdd, kModeNew}) {
    set_selection_mode(mode);
    EXPECT_EQ(tool.Choice(point), 2 - mode);
  }
}

// A polygon's clicks: each a press and a release at one window point, handed to the tool as the
// view hands them over.
class LassoTools : public SelectionTools {
 protected:
  void TearDown() override {
    tool_stack().select(T::kBrushTool);
    SelectionTools::TearDown();
  }
  // The outline becomes a selection only for the current lasso or polygon tool.
  static T::CLassoTool& current(int16_t id) {
    tool_stack().select(id);
    return static_cast<T::CLassoTool&>(*tool_stack().current());
  }
  void click(T::CLassoTool& tool, POINT p, uint32_t modifiers = 0) {
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to({tooltest::kWindowLeft + p.x, tooltest::kWindowTop + p.y}).press(Button::Left);
    desktop.run_input();
    input.at(ms(0)).after(ms(20)).release(Button::Left);
    T::DocMousePoint press = at(p.x, p.y, modifiers);
    tool.MouseDown(press);
    // The tracking leaves the release queued for the view, which hands it over as a mouse-up.
    tbx_flush_events(tbx_event_mask_of(kTbxMouseUp), 0);
    T::DocMousePoint release = at(p.x, p.y, modifiers);
    tool.MouseUp(release);
    // What the click left queued is handled before the next one, so that its press does not
    // meet the pointer where the click before left it.
    desktop.run_until_idle();
  }
  // A freehand drag round the triangle below, pressed at its first corner and let go on its
  // left side; `while_down` looks at the tool between the press and the release.
  void drag_freehand(T::CLassoTool& tool, const std::function<void()>& while_down = {}) {
    plat::test::InputScript& input = desktop.input();
    input.at(ms(0)).move_to({tooltest::kWindowLeft + 100, tooltest::kWindowTop + 40}).press(Button::Left);
    desktop.run_input();
    input.at(ms(0));
    for (POINT p : {POINT{140, 40}, POINT{180, 40}, POINT{160, 80}, POINT{140, 120}, POINT{120, 80}})
      input.after(ms(20)).move_to({tooltest::kWindowLeft + p.x, tooltest::kWindowTop + p.y});
    input.after(ms(20)).release(Button::Left);
    T::DocMousePoint press = at(100, 40);
    tool.MouseDown(press);
    if (while_down) while_down();
    T::DocMousePoint release = at(120, 80);
    tool.MouseUp(release);
  }
  // The triangle the polygon tests draw, and probes inside and outside it.
  const std::vector<POINT> triangle{{100, 40}, {180, 40}, {140, 120}};
  const std::vector<POINT> probes{{140, 60}, {110, 110}, {30, 30}};
};

TEST_F(LassoTools, AFreehandOutlineClosesWhenTheButtonGoesUp) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kLassoTool);
  drag_freehand(tool, [&tool] { EXPECT_EQ(tool.drawing, 1); });
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_EQ(selected(probes), "100");
}

// A selection dropped with Select None is kept only for Reselect: an outline added or subtracted
// afterwards does not bring it back.
TEST_F(LassoTools, AfterSelectNoneAnAddedOutlineIsSelectedAloneAndASubtractedOneSelectsNothing) {
  struct Case {
    int16_t mode;
    const char* left;
  };
  for (const Case& c : {Case{kModeAdd, "100"}, Case{kModeSubtract, "000"}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    select_first_square();
    select_none(doc);
    set_selection_mode(c.mode);
    T::CLassoTool& tool = current(T::kLassoTool);
    drag_freehand(tool);
    desktop.run_until_idle();
    EXPECT_EQ(selected(probes), c.left);
    EXPECT_EQ(canvas_has_selection(doc, nullptr), c.mode == kModeAdd);
  }
}

TEST_F(LassoTools, APolygonClosesOnItsFirstPointAndAddsToTheSelectionWithShift) {
  select_first_square();
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  click(tool, triangle[0], T::kShift);
  for (size_t i = 1; i < triangle.size(); ++i) click(tool, triangle[i]);
  EXPECT_EQ(tool.drawing, 1);  // a release never closes a polygon
  EXPECT_EQ(tool.combine_mode, 1);
  click(tool, triangle[0]);
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_EQ(selected(probes), "101");
}

// An outline begun while a floating selection's holder is current drops the floating selection
// into it first, so that the new selection is not drawn over pixels still afloat.
TEST_F(LassoTools, AnOutlineBegunOverAFloatingSelectionDropsItIntoItsHolderFirst) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kLassoTool);
  layer* holder = create_layer(doc->height, doc->width, 0xFF000000);
  ASSERT_NE(holder, nullptr);
  holder->bounds = ShortRect{0, 0, doc->height, doc->width};
  doc->append_child(holder);
  layer* floating = create_layer(10, 10, 0x000000FF);
  ASSERT_NE(floating, nullptr);
  floating->origin_h = floating->origin_v = 20;
  floating->bounds = ShortRect{20, 20, 30, 30};
  holder->append_child(floating);
  doc->current_layer = holder;
  click(tool, POINT{100, 40});
  EXPECT_TRUE(list_head_empty(holder->children));
  EXPECT_EQ(doc->current_layer, holder);
  uint32_t dropped = 0;
  holder->plane_database(plane_colour)->pb_get(25, 25, 1, &dropped);
  EXPECT_EQ(dropped, 0x000000FFu);
}

// A polygon click dragged before its release keeps the places it passed as corners of their own:
// the outline goes from the press to where the button came up, and no point is smoothed.
TEST_F(LassoTools, APolygonClickDraggedWhileHeldKeepsEveryPlaceItPassedAsACorner) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  click(tool, triangle[0]);
  plat::test::InputScript& input = desktop.input();
  input.at(ms(0)).move_to({tooltest::kWindowLeft + triangle[1].x, tooltest::kWindowTop + triangle[1].y}).press(Button::Left);
  desktop.run_input();
  input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + 160, tooltest::kWindowTop + 80});
  input.after(ms(20)).move_to({tooltest::kWindowLeft + triangle[2].x, tooltest::kWindowTop + triangle[2].y});
  input.after(ms(20)).release(Button::Left);
  T::DocMousePoint press = at(triangle[1].x, triangle[1].y);
  tool.MouseDown(press);
  tbx_flush_events(tbx_event_mask_of(kTbxMouseUp), 0);
  T::DocMousePoint release = at(triangle[2].x, triangle[2].y);
  tool.MouseUp(release);
  // The first click, the press and the point passed on the way are on the path; the place where
  // the button came up waits for the next sample.
  const QuickCurveCapture& q = quick_curve_capture();
  ASSERT_EQ(q.count, 3);
  EXPECT_EQ(q.frisket->points[1].h, triangle[1].x * 65536);
  EXPECT_EQ(q.frisket->points[2].h, 160 * 65536);
  EXPECT_EQ(q.frisket->points[2].v, 80 * 65536);
  for (int32_t i = 0; i < q.count; ++i) EXPECT_EQ(q.flags[static_cast<size_t>(i)], 1) << i;
  click(tool, triangle[0]);
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_EQ(selected(probes), "100");
}

// Every side of a polygon stays on the screen while the next ones are drawn: the band leaves a
// side behind at each click, and the path drawn by the capture must not invert it back.
TEST_F(LassoTools, EverySideOfAnOpenPolygonStaysShown) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  const POINT fourth{100, 100};
  const std::vector<POINT> middles{{140, 40}, {160, 80}, {120, 110}};
  for (POINT m : middles) ASSERT_EQ(testkit::port_pixel(desktop, window, m.x, m.y), 0xFFFFFFu);
  for (POINT p : triangle) click(tool, p);
  click(tool, fourth);
  ASSERT_EQ(tool.drawing, 1);
  for (POINT m : middles) EXPECT_EQ(testkit::port_pixel(desktop, window, m.x, m.y), 0x000000u) << m.x << "," << m.y;
  click(tool, triangle[0]);
  EXPECT_EQ(tool.drawing, 0);
}

TEST_F(LassoTools, TwoClicksWithinFourPixelsCloseThePolygonAndFourApartAddACorner) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  for (POINT p : triangle) click(tool, p);
  click(tool, {144, 120});  // 4 pixels on: one more corner
  EXPECT_EQ(tool.drawing, 1);
  click(tool, {146, 121});  // within 4 pixels of the last release, at once: a double-click
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_EQ(selected(probes), "100");
}

TEST_F(LassoTools, AKeyReleasedWithoutAltClosesThePolygonAndTheNextIsStraightAgain) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  for (POINT p : triangle) click(tool, p);
  T::DocMousePoint alt_held = at(140, 120, T::kAlt);
  tool.KeyUp(alt_held);
  EXPECT_EQ(tool.drawing, 1);
  T::DocMousePoint key_up = at(140, 120);
  tool.KeyUp(key_up);
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_EQ(tool.straight_line, 1);
  EXPECT_EQ(selected(probes), "100");
}

// The outline is recorded as the frisket it became, so that the script gives back the very mask:
// undone, the selection is gone; played back, it is there again byte for byte.
TEST_F(LassoTools, APolygonIsRecordedAsItsFrisketAndPlaysBackIntoTheSameMask) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  for (POINT p : triangle) click(tool, p);
  click(tool, triangle[0]);
  detach_recording_session(&recording);
  ASSERT_GE(recording.bytes.size(), 8u);
  EXPECT_EQ(recording.bytes[0] << 8 | recording.bytes[1], kIncrementalFrisketSelectionOpcode);
  auto mask = [&] {
    std::vector<uint32_t> all(static_cast<size_t>(doc->width) * doc->height);
    for (int16_t y = 0; y < doc->height; ++y)
      doc->plane_database(plane_colour)->pb_get(y, 0, doc->width, all.data() + static_cast<size_t>(y) * doc->width);
    for (uint32_t& v : all) v >>= 24;
    return all;
  };
  const std::vector<uint32_t> traced = mask();
  EXPECT_EQ(selected(probes), "100");
  undo_last_operation(false);
  EXPECT_EQ(selected(probes), "000");
  ScriptSession replay;
  replay.flags = kSessionOpen;
  replay.bytes = recording.bytes;
  replay.read_position = 0;
  PlaybackNode node{};
  ASSERT_TRUE(play_session(&replay, &node));
  EXPECT_EQ(selected(probes), "100");
  EXPECT_EQ(mask(), traced);
}

TEST_F(LassoTools, LeavingTheToolAbandonsTheOutline) {
  select_first_square();
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  for (POINT p : triangle) click(tool, p);
  EXPECT_TRUE(lasso_path_state().open);
  tool_stack().select(T::kHandTool);
  EXPECT_FALSE(lasso_path_state().open);
  EXPECT_EQ(selected(probes), "001");  // the selection is as it was
}

// The inverted path of an abandoned outline is painted over: nothing of it, down to the dot at
// its first point, stays on the screen.
TEST_F(LassoTools, AnAbandonedOutlineIsPaintedAway) {
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  for (POINT p : triangle) click(tool, p);
  BrslEditArea* area = document_window->GetEditArea();
  ASSERT_TRUE(testkit::forget_pending_repaint(area));
  tool_stack().select(T::kHandTool);
  const T::DocMousePoint first = at(triangle[0].x, triangle[0].y), last = at(triangle[2].x, triangle[2].y);
  const T::DocMousePoint second = at(triangle[1].x, triangle[1].y);
  // The triangle's place in the document, its right and bottom edges included.
  const ShortRect path{static_cast<int16_t>(first.doc_v), static_cast<int16_t>(first.doc_h),
                       static_cast<int16_t>(last.doc_v + 1), static_cast<int16_t>(second.doc_h + 1)};
  EXPECT_TRUE(testkit::repaint_covers(area, path));
}

TEST_F(LassoTools, AClickBesideTheSelectionTakesItAwayAndUndoBringsItBack) {
  select_first_square();
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kLassoTool);
  ASSERT_EQ(selected(probes), "001");
  click(tool, POINT{200, 150});
  EXPECT_EQ(tool.drawing, 0);
  EXPECT_FALSE(canvas_has_selection(doc, nullptr));
  undo_last_operation(false);
  EXPECT_EQ(selected(probes), "001");
}

TEST_F(LassoTools, TheCursorFollowsTheOutlinesCombineAndOtherwiseThePress) {
  struct Case {
    int16_t mode;
    uint32_t modifiers;
    int32_t cursor;
  };
  const Case cases[] = {
      {kModeNew, 0, T::kLassoCursor},         {kModeAdd, 0, T::kLassoAddCursor},
      {kModeSubtract, 0, T::kLassoSubtractCursor}, {kModeNew, T::kShift, T::kLassoAddCursor},
      {kModeNew, T::kAlt, T::kLassoSubtractCursor}, {kModeNew, T::kShift | T::kAlt, T::kPickupCursor},
      {kModeNew, T::kCtrl, T::kMoveCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " modifiers " << c.modifiers);
    set_selection_mode(c.mode);
    T::CLassoTool& tool = current(T::kLassoTool);
    T::DocMousePoint point = at(100, 100, c.modifiers);
    tool.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
  }
  // While an outline is drawn its own combine decides, whatever the keys.
  set_selection_mode(kModeNew);
  T::CLassoTool& tool = current(T::kPolygonSelectionTool);
  click(tool, triangle[0], T::kAlt);
  T::DocMousePoint point = at(150, 50, T::kShift);
  tool.AdjustCursor(point);
  EXPECT_EQ(cursor_registry().current_id, T::kLassoSubtractCursor);
  tool.Deactivate(T::kHandTool);
}

}  // namespace
