// What a person does with the direct selection tool through the whole program: dragging the
// middle of a straight side moves that side, a rubber band from empty canvas selects the anchors
// it covers, and dragging one of them takes every selected anchor along.
#include <cstdint>
#include <string>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "input_script.h"
#include "program_run.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 240, kH = 160;
constexpr int32_t kOne = 0x10000;

ShapeControlPoint corner_at(int32_t h, int32_t v, int32_t next_h, int32_t next_v) {
  ShapeControlPoint p = corner_point(h * kOne, v * kOne);
  p.in_control_next[0] = next_h * kOne;
  p.in_control_next[1] = next_v * kOne;
  return p;
}

const ShapeControlPoint* points_of(const shape* s) { return reinterpret_cast<const ShapeControlPoint*>(*s->points); }

// A document of its own at `path`, its window open, holding a square shape from (40, 40) to
// (120, 100); false where any of it could not be made.
bool open_a_square(const std::string& path, canvas** c, BrslEditArea** area, shape** s) {
  *c = create_canvas(kH, kW, path, 0x00FFFFFF, false);
  if (!*c || !open_document_window(*c, false, "")) return false;
  *area = current_edit_area();
  *s = add_shape_to_canvas(*c, {corner_at(40, 40, 120, 40), corner_at(120, 40, 120, 100), corner_at(120, 100, 40, 100),
                                corner_at(40, 100, 40, 40)},
                           false);
  return *s != nullptr;
}

using DirectSelection = ProgramRun;

TEST_F(DirectSelection, ASideDragsAMarqueeSelectsAndTheSelectedAnchorsMoveTogether) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* s = nullptr;
  int32_t side_top[2] = {0, 0}, bottom_after_side = 0;
  bool selected[4] = {};
  int32_t moved[4][2] = {};
  const UndoRecord* newest_before_click = nullptr;
  const UndoRecord* newest_after_click = nullptr;
  int32_t anchor_after_click = 0;
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        if (!open_a_square(e2e::scratch_document("direct-selection"), &c, &area, &s)) return false;
        set_tool_by_index(tools::kShapeSelectionTool - 1);
        // The middle of the top side, 20 pixels down.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 80, 40), e2e::screen_of(area, 80, 60), 8);
        return true;
      },
      [&] {
        if (!released() || points_of(s)[0].anchor[1] == 40 * kOne) return false;
        side_top[0] = points_of(s)[0].anchor[1];
        side_top[1] = points_of(s)[1].anchor[1];
        bottom_after_side = points_of(s)[2].anchor[1];
        // A rubber band from empty canvas around the two top anchors only.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 10, 50), e2e::screen_of(area, 140, 75), 8);
        return true;
      },
      [&] {
        if (!released() || !(points_of(s)[0].point_flags & POINT_SELECTED)) return false;
        for (int i = 0; i < 4; ++i) selected[i] = (points_of(s)[i].point_flags & POINT_SELECTED) != 0;
        // One of the selected anchors dragged: both go.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 40, 60), e2e::screen_of(area, 50, 80), 8);
        return true;
      },
      [&] {
        if (!released() || points_of(s)[1].anchor[1] == 60 * kOne) return false;
        for (int i = 0; i < 4; ++i) moved[i][0] = points_of(s)[i].anchor[0], moved[i][1] = points_of(s)[i].anchor[1];
        // A click on a selected anchor without moving moves nothing and leaves no undo step.
        newest_before_click = newest_undo_record(c);
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 50, 80));
        return true;
      },
      [&] {
        if (!released()) return false;
        newest_after_click = newest_undo_record(c);
        anchor_after_click = points_of(s)[0].anchor[0];
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(side_top[0], 60 * kOne);
  EXPECT_EQ(side_top[1], 60 * kOne);
  EXPECT_EQ(bottom_after_side, 100 * kOne);
  EXPECT_TRUE(selected[0]);
  EXPECT_TRUE(selected[1]);
  EXPECT_FALSE(selected[2]);
  EXPECT_FALSE(selected[3]);
  EXPECT_EQ(moved[0][0], 50 * kOne);
  EXPECT_EQ(moved[0][1], 80 * kOne);
  EXPECT_EQ(moved[1][0], 130 * kOne);
  EXPECT_EQ(moved[1][1], 80 * kOne);
  EXPECT_EQ(moved[2][0], 120 * kOne);  // the unselected ones stay
  EXPECT_EQ(moved[3][1], 100 * kOne);
  EXPECT_EQ(newest_after_click, newest_before_click);
  EXPECT_EQ(anchor_after_click, 50 * kOne);
}



// A side dragged off the canvas and let go over the document window's frame stays where it was
// let go: the drag ends with the release, and the pointer moved back over the canvas with the
// button up takes nothing along.
TEST_F(DirectSelection, ASideLetGoOverTheWindowFrameStaysWhereItWasLetGo) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* s = nullptr;
  LRESULT frame_hit = HTCLIENT;
  int32_t top_after[2] = {0, 0};
  int32_t let_go_v = 0;
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        if (!open_a_square(e2e::scratch_document("direct-selection-frame"), &c, &area, &s)) return false;
        set_tool_by_index(tools::kShapeSelectionTool - 1);
        RECT frame{};
        GetWindowRect(area->NativeWindow(), &frame);
        const POINT side = e2e::screen_of(area, 80, 40);
        const POINT over_frame{frame.left + 1, e2e::screen_of(area, 0, 70).y};
        frame_hit = SendMessageA(area->NativeWindow(), WM_NCHITTEST, 0, MAKELPARAM(over_frame.x, over_frame.y));
        let_go_v = 70;
        using plat::test::ms;
        desktop->input()
            .at(ms(0))
            .move_to(side)
            .press(plat::test::Button::Left)
            .after(ms(16))
            .move_to(POINT{side.x - 20, side.y + 10})
            .after(ms(16))
            .move_to(POINT{(side.x + over_frame.x) / 2, over_frame.y})
            .after(ms(16))
            .move_to(over_frame)
            .after(ms(60))
            .release(plat::test::Button::Left)
            .after(ms(60))
            .move_to(e2e::screen_of(area, 80, 120))
            .after(ms(16))
            .move_to(e2e::screen_of(area, 90, 130));
        return true;
      },
      [&] {
        if (!released() || points_of(s)[0].anchor[1] == 40 * kOne) return false;
        top_after[0] = points_of(s)[0].anchor[1];
        top_after[1] = points_of(s)[1].anchor[1];
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_NE(frame_hit, HTCLIENT) << "the release is meant to come over the frame";
  EXPECT_EQ(top_after[0], let_go_v * kOne);
  EXPECT_EQ(top_after[1], let_go_v * kOne);
}

// A press on a side of a shape that ends where it began, at once or after a trip away, leaves the
// side where it was and no undo step.
TEST_F(DirectSelection, APressOnASideLetGoWhereItBeganChangesNothing) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* s = nullptr;
  const UndoRecord* newest_before = nullptr;
  const UndoRecord* newest_after_click = nullptr;
  const UndoRecord* newest_after_trip = nullptr;
  int32_t top_after_trip[2] = {0, 0};
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        if (!open_a_square(e2e::scratch_document("direct-selection-side"), &c, &area, &s)) return false;
        newest_before = newest_undo_record(c);
        set_tool_by_index(tools::kShapeSelectionTool - 1);
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 80, 40));
        return true;
      },
      [&] {
        if (!released()) return false;
        newest_after_click = newest_undo_record(c);
        // Down on the side, 20 pixels down and back up before the release.
        using plat::test::ms;
        desktop->input()
            .at(ms(0))
            .move_to(e2e::screen_of(area, 80, 40))
            .press(plat::test::Button::Left)
            .after(ms(16))
            .move_to(e2e::screen_of(area, 80, 50))
            .after(ms(16))
            .move_to(e2e::screen_of(area, 80, 60))
            .after(ms(16))
            .move_to(e2e::screen_of(area, 80, 40))
            .after(ms(60))
            .release(plat::test::Button::Left);
        return true;
      },
      [&] {
        if (!released()) return false;
        newest_after_trip = newest_undo_record(c);
        top_after_trip[0] = points_of(s)[0].anchor[1];
        top_after_trip[1] = points_of(s)[1].anchor[1];
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(newest_after_click, newest_before);
  EXPECT_EQ(top_after_trip[0], 40 * kOne);
  EXPECT_EQ(top_after_trip[1], 40 * kOne);
  EXPECT_EQ(newest_after_trip, newest_before);
}

}  // namespace
namespace {

// The corner point tool clicked on a smooth point makes it sharp, its handles back on the anchor,
// as one undo step; clicked again on the now sharp point it changes nothing and adds no step.
TEST_F(DirectSelection, ACornerPointClickOnASmoothPointRetractsItsHandlesOnce) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* s = nullptr;
  const UndoRecord* newest_before = nullptr;
  const UndoRecord* newest_after_first = nullptr;
  const UndoRecord* newest_after_second = nullptr;
  ShapeControlPoint top_right{}, top_left{};
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        if (!open_a_square(e2e::scratch_document("direct-selection-corner"), &c, &area, &s)) return false;
        // The top right corner made smooth: handles 20 pixels out along the sides it joins.
        ShapeControlPoint* p = shape_points(*s);
        p[1].point_flags &= ~POINT_CORNER;
        p[1].out_control[0] = 120 * kOne, p[1].out_control[1] = 60 * kOne;
        p[0].in_control_next[0] = 120 * kOne, p[0].in_control_next[1] = 20 * kOne;
        newest_before = newest_undo_record(c);
        set_tool_by_index(tools::kCornerPointTool - 1);
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 120, 40));
        return true;
      },
      [&] {
        if (!released()) return false;
        newest_after_first = newest_undo_record(c);
        top_right = points_of(s)[1];
        top_left = points_of(s)[0];
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 120, 40));
        return true;
      },
      [&] {
        if (!released()) return false;
        newest_after_second = newest_undo_record(c);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(top_right.out_control[0], 120 * kOne);
  EXPECT_EQ(top_right.out_control[1], 40 * kOne);
  EXPECT_EQ(top_left.in_control_next[0], 120 * kOne);
  EXPECT_EQ(top_left.in_control_next[1], 40 * kOne);
  EXPECT_NE(newest_after_first, newest_before);
  EXPECT_EQ(newest_after_second, newest_after_first);
}

}  // namespace
