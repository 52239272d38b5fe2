// What a person sees of a shape made into pixels through the whole program: a rectangle drawn
// with the rectangle shape tool, then Shapes > Convert to Layer: the shape gives way to an image
// layer of the same name in its place, the screen shows the same rectangle, and Undo brings the
// shape back.
#include <cstdint>
#include <string>

#include "layer_canvas.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "program_run.h"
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

// Width and height of the page; create_canvas takes the height first. The points dragged and
// sampled below all lie inside 240 by 160.
constexpr int16_t kW = 240, kH = 160;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

using ShapeLayers = ProgramRun;

TEST_F(ShapeLayers, ADrawnRectangleBecomesAnImageLayerThatLooksTheSameAndUndoBringsTheShapeBack) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  int16_t kind_drawn = -1, kind_converted = -1, kind_undone = -1;
  size_t layers_converted = 0, layers_undone = 0;
  std::string name_drawn, name_converted;
  uint32_t shown_drawn = 0, shown_converted = 0, outside_converted = 0;
  // The steps share these locals by reference, and a step that returns false is tried again, which
  // is how the second one waits for the drag.
  const bool done = run_steps({
      [&] {
        c = create_canvas(kH, kW, e2e::scratch_document("shape-layer"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        set_tool_by_index(tools::kRectShapeTool - 1);
        // The drag is only queued here, so the rectangle does not exist until the program has
        // worked through the input; the next step looks for it.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 40, 30), e2e::screen_of(area, 120, 90));
        return true;
      },
      [&] {
        // The button must be up and a layer present, or the command would run in the middle of the
        // drag.
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || list_head_empty(c->children)) return false;
        cruiser* drawn = cruiser::from_link(c->children.next);
        kind_drawn = drawn->kind;
        name_drawn = drawn->name;
        // The middle of the rectangle: (40 + 120) / 2 = 80 across, (30 + 90) / 2 = 60 down. The
        // mask drops the top byte, leaving the colour.
        shown_drawn = desktop->screen_pixel(e2e::screen_of(area, 80, 60)) & 0x00FFFFFF;
        run_menu_command("MenuShapes|Convert_To_Layer");
        return true;
      },
      [&] {
        layers_converted = count(c->children);
        cruiser* made = cruiser::from_link(c->children.next);
        kind_converted = made->kind;
        name_converted = made->name;
        shown_converted = desktop->screen_pixel(e2e::screen_of(area, 80, 60)) & 0x00FFFFFF;
        // Right of 120 and below 90, so still paper unless the new layer paints beyond the shape.
        outside_converted = desktop->screen_pixel(e2e::screen_of(area, 200, 130)) & 0x00FFFFFF;
        run_menu_command("MenuEdit|Undo");
        layers_undone = count(c->children);
        // An empty list has no first layer to read, hence the -1.
        kind_undone = layers_undone ? cruiser::from_link(c->children.next)->kind : -1;
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(kind_drawn, kind_shape);
  EXPECT_EQ(layers_converted, 1u);
  EXPECT_NE(kind_converted, kind_shape);
  EXPECT_EQ(name_converted, name_drawn);
  // Without this, a rectangle that never showed would pass the next comparison as white against
  // white.
  EXPECT_NE(shown_drawn, 0xFFFFFFu);
  EXPECT_EQ(shown_converted, shown_drawn);
  EXPECT_EQ(outside_converted, 0xFFFFFFu);
  EXPECT_EQ(layers_undone, 1u);
  EXPECT_EQ(kind_undone, kind_shape);
}

}  // namespace
