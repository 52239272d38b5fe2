// What a person does with the quick curve tool through the whole program: a freehand stroke makes
// an open curve whose last point is left selected; a stroke begun on that point continues the
// same curve, and one begun elsewhere is a layer of its own.
#include <cstdint>
#include <vector>

#include "layer_canvas.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "input_script.h"
#include "program_run.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::count;
using e2e::ProgramRun;
namespace tools = Vantyr::Brisal::Tools;

// A stroke runs 64 points to the right, so the first goes from 20 to 84 and its continuation to
// about 148, inside the 240 width. The lowest stroke, at 120 plus or minus 6, stays inside the
// height of 160.
constexpr int16_t kW = 240, kH = 160;

// A wavy freehand stroke from the document point (h, v), 8 pixels right at each step.
void queue_stroke(plat::test::InputScript& script, BrslEditArea* area, int16_t h, int16_t v) {
  using plat::test::ms;
  // The stroke is only queued here and plays out after the calling step has returned, so the next
  // step has to wait for its result.
  plat::test::InputScript& input = script.at(ms(0)).move_to(e2e::screen_of(area, h, v)).press(plat::test::Button::Left);
  // Odd steps go 6 below v and even ones 6 above: from (20, 50) the pointer visits (28, 56), (36,
  // 44) and so on, ending at (84, 44).
  for (int i = 1; i <= 8; ++i)
    input.after(ms(20)).move_to(e2e::screen_of(area, static_cast<int16_t>(h + 8 * i), static_cast<int16_t>(v + (i % 2 ? 6 : -6))));
  input.after(ms(60)).release(plat::test::Button::Left);
}

using QuickCurveTool = ProgramRun;

TEST_F(QuickCurveTool, AStrokeBegunOnTheSelectedEndContinuesTheCurve) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* first = nullptr;
  int16_t first_points = 0, joined_points = 0;
  bool end_selected = false, new_end_selected = false;
  size_t layers_first = 0, layers_joined = 0, layers_apart = 0;
  const cruiser* current_after_join = nullptr;
  // The high bit of GetAsyncKeyState is set while the button is down.
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        // The height comes before the width here.
        c = create_canvas(kH, kW, e2e::scratch_document("quick-curve-join"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_tool_by_index(tools::kQuickCurveTool - 1);
        queue_stroke(desktop->input(), area, 20, 50);
        return true;
      },
      [&] {
        // The button is also up before the queued press arrives, so a released button counts only
        // once a layer exists.
        if (!released() || list_head_empty(c->children)) return false;
        layers_first = count(c->children);
        first = dynamic_cast<shape*>(c->current_layer);
        // Going on without a second stroke leaves end_selected false, and the expectations after
        // the run report it.
        if (!first || !(first->flags & SHAPE_OPEN)) return true;
        first_points = first->point_count;
        const ShapeControlPoint& end = shape_points(*first)[first_points - 1];
        end_selected = (end.point_flags & POINT_SELECTED) != 0;
        // Anchors are 16.16 fixed point and the shift drops the fraction: 84.5 becomes 84, less
        // than a pixel from the point.
        queue_stroke(desktop->input(), area, static_cast<int16_t>(end.anchor[0] >> 16), static_cast<int16_t>(end.anchor[1] >> 16));
        return true;
      },
      [&] {
        if (!released()) return false;
        layers_joined = count(c->children);
        current_after_join = c->current_layer;
        if (first) {
          joined_points = first->point_count;
          new_end_selected = (shape_points(*first)[joined_points - 1].point_flags & POINT_SELECTED) != 0;
        }
        // This start is 70 below the first stroke's, well away from the selected end.
        queue_stroke(desktop->input(), area, 20, 120);
        return true;
      },
      [&] {
        // A third stroke that joined the curve would leave the count unchanged, so this step would
        // never finish and done would report it.
        if (!released() || count(c->children) == layers_joined) return false;
        layers_apart = count(c->children);
        return true;
      },
  });
  ASSERT_TRUE(done);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(layers_first, 1u);
  EXPECT_TRUE(end_selected);
  EXPECT_EQ(layers_joined, 1u) << "the second stroke continues the first curve";
  // The same object must still be current: the curve is extended in place, not replaced by a new
  // shape.
  EXPECT_EQ(current_after_join, first);
  EXPECT_GT(joined_points, first_points);
  EXPECT_TRUE(new_end_selected);
  EXPECT_EQ(layers_apart, 2u);
}

}  // namespace
