// What a person sees of the pen tool through the whole program: three clicks and a click back on
// the first point draw a closed triangle, one shape layer, painted on the screen once closed with
// the default closed-contour paint; Undo takes the closing click back.
#include <cstdint>

#include "layer_canvas.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "input_script.h"
#include "program_run.h"
#include "shapes/default_shape.h"
#include "shapes/ShapeControlPoint.h"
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

constexpr int16_t kW = 240, kH = 160;

using PenDrawing = ProgramRun;

TEST_F(PenDrawing, ClicksDrawAPathAndAClickOnTheFirstPointClosesAndPaintsIt) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* drawn = nullptr;
  int16_t points_open = 0, points_closed = 0;
  bool open_before = false, open_after = true, open_undone = false;
  size_t layers = 0;
  uint32_t inside_open = 0, inside_closed = 0, outside_closed = 0;
  auto released = [] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); };
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("pen-tool"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_curve_paint_flags(0x2 | 0x4);  // open paths stroked, closed contours filled
        set_tool_by_index(tools::kPenTool - 1);
        return true;
      },
      [&] {
        // The clicks wait for the window's first paint: under load it can come after a step, and
        // the open path's inside is read from the screen.
        if ((desktop->screen_pixel(e2e::screen_of(area, 120, 90)) & 0x00FFFFFF) != 0xFFFFFFu) return false;
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 40, 120));
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 120, 20));
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 200, 120));
        return true;
      },
      [&] {
        drawn = dynamic_cast<shape*>(c->current_layer);
        if (!released() || !drawn || drawn->point_count != 3) return false;
        points_open = drawn->point_count;
        open_before = (drawn->flags & SHAPE_OPEN) != 0;
        inside_open = desktop->screen_pixel(e2e::screen_of(area, 120, 90)) & 0x00FFFFFF;
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 41, 121));
        return true;
      },
      [&] {
        if (!released() || (drawn->flags & SHAPE_OPEN)) return false;
        points_closed = drawn->point_count;
        open_after = (drawn->flags & SHAPE_OPEN) != 0;
        layers = count(c->children);
        return true;
      },
      [&] {
        // The window shows the fill once its repaint has come round, which under load can take
        // more than a step.
        inside_closed = desktop->screen_pixel(e2e::screen_of(area, 120, 90)) & 0x00FFFFFF;
        if (inside_closed == 0xFFFFFFu) return false;
        outside_closed = desktop->screen_pixel(e2e::screen_of(area, 20, 20)) & 0x00FFFFFF;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        open_undone = (drawn->flags & SHAPE_OPEN) != 0;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(points_open, 3);
  EXPECT_TRUE(open_before);
  EXPECT_EQ(inside_open, 0xFFFFFFu);  // an open path is only stroked
  EXPECT_EQ(points_closed, 3);
  EXPECT_FALSE(open_after);
  EXPECT_EQ(layers, 1u);
  EXPECT_NE(inside_closed, 0xFFFFFFu);  // filled once closed
  EXPECT_EQ(outside_closed, 0xFFFFFFu);
  EXPECT_TRUE(open_undone);
}

// A drag with the quick-curve tool draws one open curve along the pointer, stroked by the
// open-path paint, its last point selected so that the next curve can go on from it.
TEST_F(PenDrawing, AQuickCurveDragDrawsOneOpenCurveAlongThePointer) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  shape* drawn = nullptr;
  bool open = false, stroked = false, last_selected = false;
  int16_t points = 0;
  ShortRect bounds{};
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("quick-curve"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_curve_paint_flags(0xA);
        set_tool_by_index(tools::kQuickCurveTool - 1);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 30, 40), e2e::screen_of(area, 210, 120), 24);
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        drawn = list_head_empty(c->children) ? nullptr : dynamic_cast<shape*>(cruiser::from_link(c->children.prev));
        if (!drawn) return false;
        open = (drawn->flags & SHAPE_OPEN) != 0;
        stroked = (drawn->flags & SHAPE_STROKE) != 0;
        points = drawn->point_count;
        const auto* p = reinterpret_cast<const ShapeControlPoint*>(*drawn->points);
        last_selected = (p[points - 1].point_flags & POINT_SELECTED) != 0;
        bounds = drawn->bounds;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(open);
  EXPECT_TRUE(stroked);
  EXPECT_GE(points, 2);
  EXPECT_TRUE(last_selected);
  EXPECT_LE(bounds.left, 32);
  EXPECT_GE(bounds.right, 208);
}

}  // namespace
